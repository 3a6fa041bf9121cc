#pragma once

#include <QString>
#include <QUrl>

/// The texts of the About panel and of the problem report that the Help menu opens in the user's
/// mail program.
namespace HelpTexts {

/// Where problem reports go.
inline constexpr char SupportAddress[] = "retours@vimbo.app";

/// The About panel's first line.
[[nodiscard]] QString aboutHeadline();
/// The About panel's credits under it: version and build date, what the program relies on, and that
/// it belongs to none of those services.
[[nodiscard]] QString aboutCredits();
[[nodiscard]] QString aboutCopyright();

/// The running system as the problem report names it: the distribution and the kernel.
[[nodiscard]] QString systemDescription();
/// The body of a problem report: an invitation to describe what happened, then the program's
/// version and `system`, with no line break at the end.
[[nodiscard]] QString problemReportBody(const QString& system);
/// "mailto:" the support address with the report's subject and `body`, both percent-encoded.
[[nodiscard]] QUrl problemReport(const QString& body);

} // namespace HelpTexts
