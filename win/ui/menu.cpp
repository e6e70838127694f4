/*
 * Builds a pop-up menu from named items, each tied to a QAction, and carries a triggered action
 * through Click to the item's OnClick handler by way of Invoke.
 */
#include "win/ui/menu.h"

#include "win/ui/application.h"
#include "win/ui/text.h"

namespace kal::ui {

TMenuItem::TMenuItem(QMenu* menu, std::string name, std::string cp1250Caption)
    : name_(std::move(name)), caption_(std::move(cp1250Caption)) {
    if (caption_ == "-") {
        action_ = menu->addSeparator();
    } else {
        action_ = menu->addAction(FromCp1250(caption_));
        // The lambda keeps this item's address, so the item must not move; TPopupMenu holds it by
        // unique_ptr, which leaves it in place while the vector grows.
        QObject::connect(action_, &QAction::triggered, menu, [this] { Click(); });
    }
}

void TMenuItem::Click() { Invoke(OnClick); }

TPopupMenu::TPopupMenu(QWidget* owner) : menu_(new QMenu(owner)) {}
TPopupMenu::~TPopupMenu() = default;

TMenuItem* TPopupMenu::Add(std::string name, std::string cp1250Caption) {
    items_.push_back(std::make_unique<TMenuItem>(menu_, std::move(name), std::move(cp1250Caption)));
    return items_.back().get();
}

TMenuItem* TPopupMenu::Item(std::string_view name) const {
    // Items are searched in the order they were added, so of two with the same name the first is
    // found.
    for (const auto& item : items_)
        if (item->Name() == name) return item.get();
    return nullptr;
}

void TPopupMenu::Popup(const QPoint& globalPos) { menu_->popup(globalPos); }

}  // namespace kal::ui
