#pragma once
// The pictures of the buttons and the window's icon, drawn at 16 x 16.
#include <QIcon>
#include <QPixmap>

namespace kal::ui {

enum class Picture { Text, Today, Date, Delete, Help, Print, Exit, Minimize, Up, PageUp, PageDown, Down, Ok, Cancel };
QPixmap PicturePixmap(Picture p);
QIcon ProgramIcon();

}  // namespace kal::ui
