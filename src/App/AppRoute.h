#pragma once

#include "Models/MediaKind.h"

#include <QMetaType>
#include <QObject>
#include <QString>

/// A page pushed on the main window's detail column. Equal by case and every payload value.
class AppRoute
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString key READ key CONSTANT FINAL)
    Q_PROPERTY(qint64 tmdbID READ tmdbID CONSTANT FINAL)
    Q_PROPERTY(QString name READ name CONSTANT FINAL)
    Q_PROPERTY(bool isSeries READ isSeries CONSTANT FINAL)

public:
    /// `friendProfile` is a friend's page (the word "friend" is taken in C++).
    enum class Kind { media, collection, person, remote, friendProfile };
    Q_ENUM(Kind)

    AppRoute() = default;

    /// A library title's page, by its media identifier.
    [[nodiscard]] static AppRoute media(const QString& mediaID);
    [[nodiscard]] static AppRoute collection(const QString& collectionID);
    /// A person's page: TMDB person id and the name to show.
    [[nodiscard]] static AppRoute person(qint64 personID, const QString& name);
    /// The page of a catalogue title that is not in the library.
    [[nodiscard]] static AppRoute remote(qint64 tmdbID, MediaKind kind);
    [[nodiscard]] static AppRoute friendProfile(const QString& handle);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The media or collection identifier, or the friend's handle.
    [[nodiscard]] QString key() const { return m_key; }
    /// The TMDB id of the person or of the catalogue title.
    [[nodiscard]] qint64 tmdbID() const { return m_tmdbID; }
    /// The person's display name.
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] MediaKind mediaKind() const { return m_mediaKind; }

    bool operator==(const AppRoute&) const = default;

private:
    AppRoute(Kind kind, QString key, qint64 tmdbID, QString name, MediaKind mediaKind);
    [[nodiscard]] bool isSeries() const { return m_mediaKind == MediaKind::series; }

    Kind m_kind = Kind::media;
    QString m_key;
    qint64 m_tmdbID = 0;
    QString m_name;
    MediaKind m_mediaKind = MediaKind::movie;
};

Q_DECLARE_METATYPE(AppRoute)
