#pragma once
// The form: a window of controls with the form events, modal runs, ScaleBy
// and placement by its outer edge.
#include <QDialog>
#include <QPoint>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "win/ui/application.h"
#include "win/ui/controls.h"

namespace kal::ui {

class TForm : public QDialog, public TControl {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    bool KeyPreview = false;
    std::function<void()> OnActivate;
    std::function<void(int& key)> OnKeyDown;
    // Once per notch of the mouse wheel (up: away from the user), with the
    // pointer in client coordinates; over any control that leaves the wheel alone.
    std::function<void(bool up, QPoint at)> OnMouseWheel;

    void SetCaption(std::string cp1250);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int w, int h);
    // Dialog border with a minimise button (main window) or a close box only.
    void SetMinimizeButton(bool on);
    // The window's outer edge and width on the screen, frame included.
    int OuterLeft() const;
    int OuterTop() const;
    int OuterWidth() const;
    void MoveOuter(int left, int top);

    // Centres the window, frame included, on the screen whenever it is shown.
    void setVisible(bool visible) override;
    // Where the window's outer edge stands when it is centred on its screen.
    QPoint CentredPosition() const;

    int ShowModal();
    void Close();
    void ScaleBy(int m, int d);
    // Lays out the aligned panels again.
    void Realign();

    void FontChanged() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void CenterOnScreen();
    int wheelTurned_ = 0;  // eighths of a degree not yet a whole notch
    int clientWidth_ = 0, clientHeight_ = 0;
    // Where the last show put the window; the frame is known only once it is mapped.
    std::optional<QPoint> centredAt_;
    bool modal_ = false;
};

// Creates a form; the first one becomes the main form.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
    T* form = new T(std::forward<Args>(args)...);
    if (Application() && !Application()->mainForm()) Application()->setMainForm(form);
    return form;
}

}  // namespace kal::ui
