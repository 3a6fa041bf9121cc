#pragma once

#include <QString>

/// The desktop's file manager.
namespace FileManager {

/// Shows the file selected in the desktop's file manager (org.freedesktop.FileManager1 on the
/// session bus); without one, opens the folder that holds it. Returns at once; the file is not
/// checked first.
void showItem(const QString& path);

} // namespace FileManager
