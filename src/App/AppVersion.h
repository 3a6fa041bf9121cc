#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

/// Which version of the program runs, when it was built, and how two version texts compare. Read
/// by the menus, the about page, the social profile, the local server and the update service.
namespace AppVersion {

/// The project's version as the build recorded it ("1.5.0"); "0.0.0" when the build gave none.
[[nodiscard]] QString number();

/// The bytes of the program file that hold the release key, its marker included.
constexpr int ReleaseKeySlotSize = 256;

/// The publisher's release signing key (Base64) as the build was given it or scripts/release wrote
/// it into the released copy; empty when none.
[[nodiscard]] QByteArray releasePublicKey();

/// The fixed release label that follows the version number in the About panel and the problem
/// report, and stands alone on the sidebar's status line.
[[nodiscard]] QString betaLabel();

/// When the program file at `executable` was last written (by default the running program); now
/// when that cannot be read.
[[nodiscard]] QDateTime buildDate(const QString& executable = {});

/// The build date in French, in the user's time zone: "12 décembre 2026".
[[nodiscard]] QString buildDateText(const QString& executable = {});

/// Whether `version` is newer than `other`. Each text is split at dots (empty parts dropped); each
/// part is read from its digits alone, wherever they stand ("rc3" is 3, "2-beta3" is 23), as 0 when
/// it has none or they do not fit; parts are compared left to right, a missing one counting 0.
/// Equal versions are not newer.
[[nodiscard]] bool isNewer(QStringView version, QStringView other);

} // namespace AppVersion
