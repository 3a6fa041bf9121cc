/*
 * Each factory starts from the default home selection and sets only the fields of its own case;
 * the others keep their defaults, so equality compares two selections of one kind by their payload
 * alone.
 */
#include "App/SidebarSelection.h"

SidebarSelection SidebarSelection::ofSection(SidebarSection section)
{
    SidebarSelection selection;
    selection.m_section = section;
    return selection;
}

SidebarSelection SidebarSelection::ofCollection(const QString& collectionID)
{
    SidebarSelection selection;
    selection.m_kind = Kind::collection;
    selection.m_collectionID = collectionID;
    return selection;
}

SidebarSelection SidebarSelection::ofGenre(qint64 genreID, const QString& genreName)
{
    SidebarSelection selection;
    selection.m_kind = Kind::genre;
    selection.m_genreID = genreID;
    selection.m_genreName = genreName;
    return selection;
}
