#include "Design/AppTheme.h"

#include "Models/EnumText.h"
#include "Platform/UserDefaults.h"

namespace AppThemes {

QColor accent(AppTheme theme)
{
    switch (theme) {
    case AppTheme::violet:
        return QColor::fromRgbF(0.545f, 0.361f, 0.965f);
    case AppTheme::rouge:
        return QColor::fromRgbF(0.918f, 0.145f, 0.192f);
    case AppTheme::cyan:
        return QColor::fromRgbF(0.133f, 0.827f, 0.933f);
    case AppTheme::ambre:
        return QColor::fromRgbF(0.961f, 0.647f, 0.141f);
    case AppTheme::emeraude:
        return QColor::fromRgbF(0.063f, 0.725f, 0.506f);
    case AppTheme::magenta:
        return QColor::fromRgbF(0.925f, 0.282f, 0.6f);
    }
    return QColor::fromRgbF(0.545f, 0.361f, 0.965f);
}

AppTheme current(const UserDefaults& defaults)
{
    const QString stored = defaults.stringValue(QStringLiteral("appearance.theme")).value_or(QString());
    return EnumText::fromRawValue<AppTheme>(stored).value_or(AppTheme::violet);
}

} // namespace AppThemes
