/*
 * Declares a menu whose items pair a lookup name and a code page 1250 caption with a QAction;
 * callers set OnClick on the item that Add returns.
 */
#pragma once
// The pop-up menu a right click opens over a control that has one.
#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kal::ui {

class TMenuItem {
public:
    TMenuItem(QMenu* menu, std::string name, std::string cp1250Caption);  // "-" is a separator
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    QAction* action() const { return action_; }
    std::function<void()> OnClick;
    void Click();

private:
    std::string name_;
    std::string caption_;
    // Made by the QMenu, which owns it; the item only points to it.
    QAction* action_;
};

class TPopupMenu final {
public:
    explicit TPopupMenu(QWidget* owner);
    ~TPopupMenu();
    TMenuItem* Add(std::string name, std::string cp1250Caption);
    TMenuItem* Item(std::string_view name) const;
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
    void Popup(const QPoint& globalPos);
    QMenu* menu() const { return menu_; }

private:
    // A Qt child of the owner widget and deleted with it; the destructor here leaves it alone.
    QMenu* menu_;
    // Items are only ever added, so pointers from Add and Item stay valid as long as this object
    // does.
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

}  // namespace kal::ui
