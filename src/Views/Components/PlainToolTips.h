#pragma once

class QQmlEngine;

/// The tool tip that `ToolTip.text` shows, one per engine, draws its text as plain text: a tool
/// tip carries titles and file names, which Qt's own tool tip reads as markup (and an image tag in
/// it makes the program fetch the address it names).
namespace PlainToolTips {

void install(QQmlEngine& engine);

} // namespace PlainToolTips
