#pragma once

#include "CatalogueModel.h"
#include "GettingStarted.h"
#include "HomeCatalogue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppContainer.h")

class AppContainer;
class AppSettings;
class AppState;
class LibraryStore;

/// The home of an empty library: this week's trending films and series, the first trending film
/// as the featured title (a welcome text until it comes), and the three getting-started steps as
/// the settings make them. Fetches once per page; only a load whose film list came back empty is
/// tried again at the next appearance.
class FirstRunModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(CatalogueModel* films READ films CONSTANT FINAL)
    Q_PROPERTY(CatalogueModel* series READ series CONSTANT FINAL)
    Q_PROPERTY(bool hasFeature READ hasFeature NOTIFY featureChanged FINAL)
    Q_PROPERTY(QString featureTitle READ featureTitle NOTIFY featureChanged FINAL)
    /// The year and the first three genres joined with ", ", each when known.
    Q_PROPERTY(QStringList featureMeta READ featureMeta NOTIFY featureChanged FINAL)
    Q_PROPERTY(QString featureOverview READ featureOverview NOTIFY featureChanged FINAL)
    Q_PROPERTY(QString featureImage READ featureImage NOTIFY featureChanged FINAL)
    Q_PROPERTY(QString featureSymbol READ featureSymbol NOTIFY featureChanged FINAL)
    Q_PROPERTY(QString wishLabel READ wishLabel NOTIFY featureChanged FINAL)
    Q_PROPERTY(QString wishSymbol READ wishSymbol NOTIFY featureChanged FINAL)
    /// The steps: number, title, explanation, done, buttonTitle, link.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stepsChanged FINAL)
    Q_PROPERTY(QString stepsHeading READ stepsHeading NOTIFY stepsChanged FINAL)

public:
    static constexpr qsizetype RowLimit = 18;

    struct Services
    {
        LibraryStore* store = nullptr;
        AppState* appState = nullptr;
        AppSettings* settings = nullptr;
        HomeCatalogue catalogue;
    };

    explicit FirstRunModel(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    void configure(Services services);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] CatalogueModel* films() { return &m_films; }
    [[nodiscard]] CatalogueModel* series() { return &m_series; }
    [[nodiscard]] const std::optional<Media>& feature() const { return m_feature; }
    [[nodiscard]] bool hasFeature() const { return m_feature.has_value(); }
    [[nodiscard]] QString featureTitle() const;
    [[nodiscard]] QStringList featureMeta() const;
    [[nodiscard]] QString featureOverview() const;
    [[nodiscard]] QString featureImage() const;
    [[nodiscard]] QString featureSymbol() const;
    [[nodiscard]] bool isFeatureWished() const;
    [[nodiscard]] QString wishLabel() const;
    [[nodiscard]] QString wishSymbol() const;
    [[nodiscard]] QList<GettingStarted::Step> stepList() const;
    [[nodiscard]] QVariantList steps() const;
    [[nodiscard]] QString stepsHeading() const { return GettingStarted::heading(stepList().size()); }

    /// Loads the trending rows and the featured title once.
    Q_INVOKABLE void appear();
    [[nodiscard]] QCoro::Task<> load();
    /// "Voir la fiche": the featured title's catalogue page.
    Q_INVOKABLE void openFeature() const;
    /// Puts the featured title on the wish list, or takes it off.
    Q_INVOKABLE void toggleFeatureWish() const;
    /// A step's button: the settings window (on the metadata page for the key), or the discover
    /// section.
    Q_INVOKABLE void runStep(int number);

Q_SIGNALS:
    void servicesChanged();
    void loadingChanged();
    void featureChanged();
    void stepsChanged();
    /// The settings window is wanted, on this page when not empty.
    void settingsRequested(const QString& page);

private:
    void setLoading(bool loading);

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    bool m_isLoading = true;
    CatalogueModel m_films;
    CatalogueModel m_series;
    std::optional<Media> m_feature;
    quint64 m_run = 0;
};
