#pragma once

#include "Components/LibraryActions.h"
#include "Models/LibraryItem.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("Detail/RematchSearch.h")
Q_MOC_INCLUDE("Detail/ReviewEditor.h")
Q_MOC_INCLUDE("Detail/TitleActions.h")
Q_MOC_INCLUDE("Detail/TitleFiles.h")

class Clock;
class RematchSearch;
class ReviewEditor;
class TitleActions;
class TitleFiles;

/// The page of one library title: what each section shows of the store's latest version of it
/// (the item it was opened with when the store no longer has it), which sections are placed, and
/// what the page does itself: the deletion, the re-identification sheet, the menu's entries that
/// are not the shared ones, and the season and review draft it shares with its sections.
class TitlePage : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString mediaID READ mediaID WRITE setMediaID NOTIFY mediaIDChanged FINAL)
    Q_PROPERTY(TitleActions* actions READ actions NOTIFY servicesChanged FINAL)
    Q_PROPERTY(ReviewEditor* review READ review NOTIFY servicesChanged FINAL)
    Q_PROPERTY(TitleFiles* files READ files NOTIFY servicesChanged FINAL)
    Q_PROPERTY(RematchSearch* rematch READ rematch NOTIFY rematchChanged FINAL)
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString overview READ overview NOTIFY itemChanged FINAL)
    /// 0 while the title has no TMDB id.
    Q_PROPERTY(qint64 tmdbID READ tmdbID NOTIFY itemChanged FINAL)
    Q_PROPERTY(QStringList genres READ genres NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString bannerHeadline READ bannerHeadline NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY itemChanged FINAL)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY itemChanged FINAL)
    Q_PROPERTY(QVariantList detailRows READ detailRows NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString imdbAddress READ imdbAddress NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString tmdbAddress READ tmdbAddress NOTIFY itemChanged FINAL)
    /// The deletion confirmation is asked for.
    Q_PROPERTY(bool confirmDelete MEMBER m_confirmDelete NOTIFY confirmDeleteChanged FINAL)
    /// The season the seasons block shows; null for none.
    Q_PROPERTY(QVariant selectedSeason READ selectedSeasonValue WRITE setSelectedSeasonValue NOTIFY
            selectedSeasonChanged FINAL)

public:
    static inline const QString ImdbSite = QStringLiteral("https://www.imdb.com/");
    static inline const QString TmdbSite = QStringLiteral("https://www.themoviedb.org/");

    /// The hero's texts, artwork and ratings of a record, with the meta line given; its symbol
    /// follows `kind`.
    [[nodiscard]] static QVariantMap heroFor(const Media& media, MediaKind kind, const QString& metaLine);
    /// The cast as the cast row shows it: person id, name, character, photo and help text.
    [[nodiscard]] static QVariantList castFaces(const QList<CastMember>& cast);

    /// Made by QML: the services come from the engine once `mediaID` is set.
    explicit TitlePage(QObject* parent = nullptr);
    /// Made with its services; `presentPlayer` brings the player window forward.
    TitlePage(LibraryActions::Services services, Clock& clock, const QString& mediaID,
        std::function<void(NativePlayer&)> presentPlayer = {}, QObject* parent = nullptr);
    ~TitlePage() override;
    TitlePage(const TitlePage&) = delete;
    TitlePage& operator=(const TitlePage&) = delete;

    void classBegin() override { }
    void componentComplete() override;

    [[nodiscard]] QString mediaID() const { return m_mediaID; }
    void setMediaID(const QString& mediaID);
    /// The store's version of the title, else the one the page was opened with; taken again when
    /// the store changes.
    [[nodiscard]] const LibraryItem& currentItem() const { return m_item; }

    [[nodiscard]] TitleActions* actions() const { return m_actions; }
    [[nodiscard]] ReviewEditor* review() const { return m_review; }
    [[nodiscard]] TitleFiles* files() const { return m_files; }
    [[nodiscard]] RematchSearch* rematch() const;
    [[nodiscard]] QVariantMap hero() const;
    [[nodiscard]] bool isSeries() const;
    [[nodiscard]] QString overview() const;
    [[nodiscard]] qint64 tmdbID() const;
    [[nodiscard]] QStringList genres() const;
    [[nodiscard]] bool showsBanner() const;
    [[nodiscard]] QString bannerHeadline() const;
    [[nodiscard]] QString bannerMessage() const;
    [[nodiscard]] QVariantList cast() const;
    [[nodiscard]] QVariantList detailRows() const;
    [[nodiscard]] QString deleteQuestion() const;
    [[nodiscard]] QString imdbAddress() const;
    [[nodiscard]] QString tmdbAddress() const;
    [[nodiscard]] std::optional<qint64> selectedSeason() const { return m_selectedSeason; }
    void setSelectedSeason(std::optional<qint64> season);

    /// Each time the page shows: the draft takes the stored review, and the lowest season is
    /// selected when none is.
    Q_INVOKABLE void appeared();
    /// The page is hidden or left: a review waiting to be saved is saved now.
    Q_INVOKABLE void disappeared();
    /// The QML file of a section that another part of the program draws; empty while the program
    /// does not carry it, so that its place stays empty.
    Q_INVOKABLE static QUrl sectionSource(const QString& fileName);

    Q_INVOKABLE void openPerson(qint64 personID, const QString& name) const;
    /// Sends the files to the Trash through the store, then leaves the page (also when some files
    /// stayed).
    Q_INVOKABLE void deleteFromDisk();
    /// Asks the main window for the release picker, searching under the original title.
    Q_INVOKABLE void searchOtherRelease() const;
    Q_INVOKABLE void copyFilePath() const;
    Q_INVOKABLE void openIMDb() const;
    Q_INVOKABLE void openTMDB() const;
    /// Identifies the title again automatically; the store reports the outcome.
    Q_INVOKABLE void retryIdentification() const;
    /// Opens the re-identification sheet afresh, searching the title's name at once.
    Q_INVOKABLE void openRematch();
    Q_INVOKABLE void closeRematch();

signals:
    void mediaIDChanged();
    void servicesChanged();
    void itemChanged();
    void rematchChanged();
    void selectedSeasonChanged();
    void confirmDeleteChanged();

private:
    void start(LibraryActions::Services services, Clock& clock, std::function<void(NativePlayer&)> presentPlayer);
    /// Takes the store's version of the title; redraws only when it differs from the one held.
    void followStore();
    QCoro::Task<> deleteThenLeave(LibraryItem item);
    [[nodiscard]] QVariant selectedSeasonValue() const;
    void setSelectedSeasonValue(const QVariant& season);

    LibraryActions::Services m_services;
    QString m_mediaID;
    LibraryItem m_openedWith;
    LibraryItem m_item;
    TitleActions* m_actions = nullptr;
    ReviewEditor* m_review = nullptr;
    TitleFiles* m_files = nullptr;
    QPointer<RematchSearch> m_rematch;
    Clock* m_clock = nullptr;
    std::optional<qint64> m_selectedSeason;
    bool m_complete = false;
    bool m_confirmDelete = false;
};
