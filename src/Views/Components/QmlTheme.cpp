/*
 * Gives QML the palette and a theme that follows the application's settings. The settings are left
 * as a property on the engine, where create() finds them when QML makes the singleton; follow()
 * also attaches an instance directly. From then on the settings' signals drive the two setters,
 * whose own signals refresh the QML bindings.
 */
#include "QmlTheme.h"

#include "Components/SourceBinding.h"
#include "Design/Palette.h"
#include "Persistence/AppSettings.h"

#include <QQmlEngine>

QmlTheme::QmlTheme(QObject* parent)
    : QObject(parent)
{
}

namespace {

// The settings a `Theme` made by this engine follows.
constexpr char SettingsProperty[] = "vimboThemeSettings";

} // namespace

QmlTheme* QmlTheme::create(QQmlEngine* engine, QJSEngine*)
{
    auto* theme = new QmlTheme(nullptr);
    // Without the property the variant yields a null pointer, the cast stays null, and the theme
    // keeps its defaults.
    if (auto* settings = qobject_cast<const AppSettings*>(engine->property(SettingsProperty).value<QObject*>()))
        theme->attach(*settings);
    return theme;
}

void QmlTheme::follow(QQmlEngine& engine, const AppSettings& settings)
{
    // Set before the singleton is asked for below, since asking can make it and create() reads
    // this property. The const is cast away only to store a QObject pointer; create() takes it
    // back as const.
    engine.setProperty(
        SettingsProperty, QVariant::fromValue(const_cast<QObject*>(static_cast<const QObject*>(&settings))));
    // A `Theme` already made follows them too.
    const int type = qmlTypeId("Vimbo", 1, 0, "Theme");
    // The type is not registered yet: the property alone is enough, as create() will read it
    // later.
    if (type < 0)
        return;
    if (auto* theme = engine.singletonInstance<QmlTheme*>(type))
        theme->attach(settings);
}

void QmlTheme::attach(const AppSettings& settings)
{
    rebindSource(this, m_settings, &settings, [this](const AppSettings* source) {
        // Reads m_settings and not `source`, so it relies on m_settings being set before this
        // callback runs.
        const auto update = [this] {
            setTheme(m_settings->theme());
            setReduceEffects(m_settings->reduceEffects());
        };
        // The signals tell only of later changes, so the present values are taken first. One
        // function can serve both signals because the setters ignore a value that has not changed.
        update();
        connect(source, &AppSettings::themeChanged, this, update);
        connect(source, &AppSettings::reduceEffectsChanged, this, update);
    });
}

// clang-format off
QColor QmlTheme::gold() { return Palette::gold(); }
QColor QmlTheme::fresh() { return Palette::fresh(); }
QColor QmlTheme::rotten() { return Palette::rotten(); }
QColor QmlTheme::warning() { return Palette::warning(); }
QColor QmlTheme::failure() { return Palette::failure(); }
QColor QmlTheme::canvasTop() { return Palette::canvasTop(); }
QColor QmlTheme::canvasBottom() { return Palette::canvasBottom(); }
QColor QmlTheme::primaryText() { return Palette::primaryText(); }
QColor QmlTheme::secondaryText() { return Palette::secondaryText(); }
QColor QmlTheme::tertiaryText() { return Palette::tertiaryText(); }
QColor QmlTheme::hairline() { return Palette::hairline(); }
QColor QmlTheme::surface() { return Palette::surface(); }
QColor QmlTheme::surfaceStrong() { return Palette::surfaceStrong(); }
// clang-format on

QString QmlTheme::current() const
{
    return AppThemes::rawValue(m_theme);
}

QColor QmlTheme::accent() const
{
    return AppThemes::accent(m_theme);
}

QColor QmlTheme::accentSoft() const
{
    return AppThemes::accentSoft(m_theme);
}

QVariantList QmlTheme::themes()
{
    QVariantList list;
    for (const AppTheme theme : AppThemes::all()) {
        // "name" is the same raw value that `current` returns, so QML can find the selected theme
        // by comparing the two.
        list.append(QVariantMap {
            { QStringLiteral("name"), AppThemes::rawValue(theme) },
            { QStringLiteral("displayName"), AppThemes::displayName(theme) },
            { QStringLiteral("accent"), AppThemes::accent(theme) },
            { QStringLiteral("accentSoft"), AppThemes::accentSoft(theme) },
        });
    }
    return list;
}

QColor QmlTheme::withOpacity(const QColor& colour, qreal opacity)
{
    return Palette::withOpacity(colour, opacity);
}

void QmlTheme::setTheme(AppTheme theme)
{
    // Stops a change of the other setting, which runs the same update, from making every accent
    // binding evaluate again.
    if (m_theme == theme)
        return;
    m_theme = theme;
    // Announces `current`, `accent` and `accentSoft` together, as all three derive from m_theme;
    // it must come after the assignment, since bindings read the new value during the signal.
    Q_EMIT currentChanged();
}

void QmlTheme::setReduceEffects(bool reduce)
{
    if (m_reduceEffects == reduce)
        return;
    m_reduceEffects = reduce;
    Q_EMIT reduceEffectsChanged();
}
