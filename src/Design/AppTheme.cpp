/*
 * Keeps the two accents and the display name of each theme in one table; the public lookups build
 * a theme's entry and return one field of it. The stored text comes from the enum instead, so the
 * displayed name can change without touching saved settings.
 */
#include "Design/AppTheme.h"

#include "Models/EnumText.h"
#include "Platform/UserDefaults.h"

namespace AppThemes {

namespace {

struct ThemeColours
{
    QColor accent;
    QColor accentSoft;
    QString displayName;
};

ThemeColours colours(AppTheme theme)
{
    switch (theme) {
    // Violet leaves the switch for the last return, which also answers a value outside the enum.
    // Without a default label, the compiler can warn about a theme added but not handled here.
    case AppTheme::violet:
        break;
    case AppTheme::rouge:
        return { QColor::fromRgbF(0.918f, 0.145f, 0.192f), QColor::fromRgbF(1.0f, 0.34f, 0.37f),
            QStringLiteral("Rouge") };
    case AppTheme::cyan:
        return { QColor::fromRgbF(0.133f, 0.827f, 0.933f), QColor::fromRgbF(0.42f, 0.9f, 0.97f),
            QStringLiteral("Cyan") };
    case AppTheme::ambre:
        return { QColor::fromRgbF(0.961f, 0.647f, 0.141f), QColor::fromRgbF(1.0f, 0.78f, 0.4f),
            QStringLiteral("Ambre") };
    case AppTheme::emeraude:
        return { QColor::fromRgbF(0.063f, 0.725f, 0.506f), QColor::fromRgbF(0.32f, 0.85f, 0.66f),
            QStringLiteral("Émeraude") };
    case AppTheme::magenta:
        return { QColor::fromRgbF(0.925f, 0.282f, 0.6f), QColor::fromRgbF(1.0f, 0.49f, 0.74f),
            QStringLiteral("Magenta") };
    }
    return { QColor::fromRgbF(0.545f, 0.361f, 0.965f), QColor::fromRgbF(0.667f, 0.514f, 1.0f),
        QStringLiteral("Violet") };
}

} // namespace

QList<AppTheme> all()
{
    // Listed by hand: a theme added to the enum must be added here too.
    return { AppTheme::violet, AppTheme::rouge, AppTheme::cyan, AppTheme::ambre, AppTheme::emeraude,
        AppTheme::magenta };
}

QColor accent(AppTheme theme)
{
    return colours(theme).accent;
}

QColor accentSoft(AppTheme theme)
{
    return colours(theme).accentSoft;
}

QString displayName(AppTheme theme)
{
    return colours(theme).displayName;
}

QString rawValue(AppTheme theme)
{
    // Renaming an enum case changes this text, so a choice saved under the old name would no
    // longer be recognised.
    return EnumText::rawValue(theme);
}

AppTheme current(const UserDefaults& defaults)
{
    const QString stored = defaults.stringValue(QStringLiteral("appearance.theme")).value_or(QString());
    return EnumText::fromRawValue<AppTheme>(stored).value_or(AppTheme::violet);
}

} // namespace AppThemes
