/*
 * Holds what the settings window shows: the current page, the search text and the folded groups.
 * Everything else is worked out from these three and the catalogue at each read, so a setter has
 * only to store its value and then emit the signals of the properties that depend on it.
 */
#include "SettingsShell.h"

#include <QFile>
#include <algorithm>

namespace C = SettingsCatalogue;

namespace {

const QString ModuleFolder = QStringLiteral("qrc:/qt-project.org/imports/Vimbo/");

} // namespace

SettingsShell::SettingsShell(QObject* parent)
    : QObject(parent)
{
}

// Several pages share one view file; `rubrique` then tells the view which part to show. A new page
// needs its case here, or it gets an empty name.
QString SettingsShell::viewFile(Page page)
{
    switch (page) {
    case Page::dossiers:
        return QStringLiteral("Settings/LibrarySettingsTab.qml");
    case Page::metadonnees:
        return QStringLiteral("Settings/MetadataSettingsTab.qml");
    case Page::entretien:
        return QStringLiteral("Settings/StorageSettingsTab.qml");
    case Page::lecteur:
        return QStringLiteral("Settings/PlaybackSettingsTab.qml");
    case Page::destination:
    case Page::sources:
    case Page::moteur:
    case Page::simultane:
        return QStringLiteral("Settings/DownloadSettingsTab.qml");
    case Page::compte:
    case Page::synchronisation:
        return QStringLiteral("Settings/AccountSettingsTab.qml");
    case Page::apparence:
        return QStringLiteral("Settings/AppearanceSettingsTab.qml");
    case Page::aPropos:
        return QStringLiteral("Settings/AboutSettingsPage.qml");
    }
    return {};
}

QString SettingsShell::rubrique(Page page)
{
    switch (page) {
    case Page::destination:
    case Page::sources:
    case Page::moteur:
    case Page::simultane:
    case Page::synchronisation:
        return C::id(page);
    default:
        // "Compte" shows the whole account view, synchronisation included.
        return {};
    }
}

QUrl SettingsShell::pageSource() const
{
    const QUrl source(ModuleFolder + viewFile(m_page));
    // The resource is looked up as a file: "qrc:/qt-project.org/…" has the path
    // "/qt-project.org/…", which QFile knows as ":/qt-project.org/…".
    return QFile::exists(QLatin1Char(':') + source.path()) ? source : QUrl();
}

QVariantMap SettingsShell::pageArguments() const
{
    const QString only = rubrique(m_page);
    if (only.isEmpty())
        return {};
    return { { QStringLiteral("only"), only } };
}

void SettingsShell::setRecherche(const QString& text)
{
    if (text == m_recherche)
        return;
    m_recherche = text;
    Q_EMIT rechercheChanged();
    // The rows and `noResult` are computed from the text, so they must be read again with it.
    Q_EMIT groupsChanged();
}

bool SettingsShell::escapeSearch()
{
    // Blanks count as text here: they are cleared first, and only the next call returns false.
    if (m_recherche.isEmpty())
        return false;
    clearSearch();
    return true;
}

QVariantMap SettingsShell::groupRow(Group group, const QVariantList& pages) const
{
    const bool folded = m_replies.contains(group);
    return { { QStringLiteral("id"), C::id(group) }, { QStringLiteral("title"), C::title(group) },
        { QStringLiteral("folded"), folded },
        // While something is typed (blanks too), a folded group shows what matches anyway.
        { QStringLiteral("showsEntries"), !folded || !m_recherche.isEmpty() }, { QStringLiteral("pages"), pages } };
}

QVariantList SettingsShell::groups() const
{
    QVariantList listed;
    for (Group group : C::allGroups()) {
        QVariantList pages;
        for (Page page : C::pages(group)) {
            if (!C::matches(page, m_recherche))
                continue;
            pages.append(QVariantMap { { QStringLiteral("id"), C::id(page) },
                { QStringLiteral("label"), C::label(page) }, { QStringLiteral("symbol"), C::symbol(page) } });
        }
        // A group with no page left disappears, header included: "clé" leaves only "MA
        // MÉDIATHÈQUE" with "Fiches et affiches".
        if (!pages.isEmpty())
            listed.append(groupRow(group, pages));
    }
    return listed;
}

bool SettingsShell::noResult() const
{
    const QList<Page> all = C::allPages();
    // Asks the same rule as `groups`, so it is true exactly when that list is empty; folding plays
    // no part.
    return std::none_of(all.cbegin(), all.cend(), [this](Page page) { return C::matches(page, m_recherche); });
}

void SettingsShell::select(const QString& pageID)
{
    const std::optional<Page> page = C::pageFromID(pageID);
    if (!page || *page == m_page)
        return;
    m_page = *page;
    Q_EMIT pageChanged();
}

void SettingsShell::toggleGroup(const QString& groupID)
{
    const std::optional<Group> group = C::groupFromID(groupID);
    if (!group)
        return;
    // Removal fails when the group isn't folded, and only then is it added, so the list holds a
    // group at most once and one removal is enough to unfold it.
    if (!m_replies.removeOne(*group))
        m_replies.append(*group);
    Q_EMIT groupsChanged();
}
