#pragma once

#include "Design/AppTheme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class QJSEngine;
class QQmlEngine;

/// `Theme` in QML: the palette, the current accent theme and whether effects are reduced. Every screen
/// colours itself through it. It follows the settings that `follow()` gave its engine; without
/// them, violet with effects on.
class QmlTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(QColor gold READ gold CONSTANT FINAL)
    Q_PROPERTY(QColor fresh READ fresh CONSTANT FINAL)
    Q_PROPERTY(QColor rotten READ rotten CONSTANT FINAL)
    Q_PROPERTY(QColor warning READ warning CONSTANT FINAL)
    Q_PROPERTY(QColor failure READ failure CONSTANT FINAL)
    Q_PROPERTY(QColor canvasTop READ canvasTop CONSTANT FINAL)
    Q_PROPERTY(QColor canvasBottom READ canvasBottom CONSTANT FINAL)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT FINAL)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT FINAL)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText CONSTANT FINAL)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT FINAL)
    Q_PROPERTY(QColor surface READ surface CONSTANT FINAL)
    Q_PROPERTY(QColor surfaceStrong READ surfaceStrong CONSTANT FINAL)
    /// The left and right margin of every section, in points.
    Q_PROPERTY(qreal sectionPadding READ sectionPadding CONSTANT FINAL)
    /// The band at the top of the detail column that the floating chrome's row covers; a screen's
    /// first block starts below it.
    Q_PROPERTY(qreal chromeInset READ chromeInset CONSTANT FINAL)

    /// The stored name of the current theme ("violet").
    Q_PROPERTY(QString current READ current NOTIFY currentChanged FINAL)
    Q_PROPERTY(QColor accent READ accent NOTIFY currentChanged FINAL)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY currentChanged FINAL)
    /// Every theme for the settings screen: { name, displayName, accent, accentSoft }, in order.
    Q_PROPERTY(QVariantList themes READ themes CONSTANT FINAL)
    /// Drop blur, sheen and hover lifts.
    Q_PROPERTY(bool reduceEffects READ reduceEffects NOTIFY reduceEffectsChanged FINAL)

public:
    // Not default-constructible, so that QML makes it through create().
    explicit QmlTheme(QObject* parent);
    static QmlTheme* create(QQmlEngine* engine, QJSEngine*);

    /// Ties the engine's `Theme` to the settings' theme and reduce-effects choice; `settings` must
    /// outlive the engine.
    static void follow(QQmlEngine& engine, const AppSettings& settings);

    [[nodiscard]] static QColor gold();
    [[nodiscard]] static QColor fresh();
    [[nodiscard]] static QColor rotten();
    [[nodiscard]] static QColor warning();
    [[nodiscard]] static QColor failure();
    [[nodiscard]] static QColor canvasTop();
    [[nodiscard]] static QColor canvasBottom();
    [[nodiscard]] static QColor primaryText();
    [[nodiscard]] static QColor secondaryText();
    [[nodiscard]] static QColor tertiaryText();
    [[nodiscard]] static QColor hairline();
    [[nodiscard]] static QColor surface();
    [[nodiscard]] static QColor surfaceStrong();
    [[nodiscard]] static qreal sectionPadding() { return 34; }
    /// 13 + 27 + 10 points: the chrome's top padding, button height and bottom padding.
    [[nodiscard]] static qreal chromeInset() { return 50; }

    [[nodiscard]] QString current() const;
    [[nodiscard]] QColor accent() const;
    [[nodiscard]] QColor accentSoft() const;
    [[nodiscard]] static QVariantList themes();
    [[nodiscard]] bool reduceEffects() const { return m_reduceEffects; }

    /// `colour` with its opacity multiplied by `opacity`.
    Q_INVOKABLE static QColor withOpacity(const QColor& colour, qreal opacity);

    void setTheme(AppTheme theme);
    void setReduceEffects(bool reduce);

Q_SIGNALS:
    void currentChanged();
    void reduceEffectsChanged();

private:
    void attach(const AppSettings& settings);

    QPointer<const AppSettings> m_settings;
    AppTheme m_theme = AppTheme::violet;
    bool m_reduceEffects = false;
};
