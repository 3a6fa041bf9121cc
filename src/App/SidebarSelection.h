#pragma once

#include "App/SidebarSection.h"

#include <QMetaType>
#include <QObject>
#include <QString>

/// What the sidebar has selected: a fixed section, a user collection by its identifier, or a TMDB
/// genre by identifier and name. Equal by case and payload (a genre by both its id and its name).
class SidebarSelection
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(Sidebar::SidebarSection section READ section CONSTANT FINAL)
    Q_PROPERTY(QString collectionID READ collectionID CONSTANT FINAL)
    Q_PROPERTY(qint64 genreID READ genreID CONSTANT FINAL)
    Q_PROPERTY(QString genreName READ genreName CONSTANT FINAL)

public:
    enum class Kind { section, collection, genre };
    Q_ENUM(Kind)

    /// The home section.
    SidebarSelection() = default;

    [[nodiscard]] static SidebarSelection ofSection(SidebarSection section);
    [[nodiscard]] static SidebarSelection ofCollection(const QString& collectionID);
    [[nodiscard]] static SidebarSelection ofGenre(qint64 genreID, const QString& genreName);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// Meaningful for a section selection only.
    [[nodiscard]] SidebarSection section() const { return m_section; }
    [[nodiscard]] QString collectionID() const { return m_collectionID; }
    [[nodiscard]] qint64 genreID() const { return m_genreID; }
    [[nodiscard]] QString genreName() const { return m_genreName; }

    bool operator==(const SidebarSelection&) const = default;

private:
    Kind m_kind = Kind::section;
    SidebarSection m_section = SidebarSection::home;
    QString m_collectionID;
    qint64 m_genreID = 0;
    QString m_genreName;
};

Q_DECLARE_METATYPE(SidebarSelection)
