/*
 * A single compile-time table holds what is known of each section, and the functions below only
 * read it. `title`, `symbol` and `shortcut` go through `infoOf`, which uses the enum value as row
 * number, while `allSections` walks the rows from top to bottom. A row's place is therefore both
 * its lookup key and its rank in the list, and moving a section means moving its enum case and its
 * row together.
 */
#include "App/SidebarSection.h"

#include <array>

namespace {

struct SectionInfo
{
    SidebarSection section;
    const char16_t* title;
    const char* symbol;
    char16_t shortcut; ///< 0 for none
};

using SidebarSectionS = SidebarSection;

// The digits follow the menu, not this order: "9" for discover and "0" for downloads.
constexpr std::array<SectionInfo, 15> Sections { {
    { SidebarSectionS::home, u"Accueil", "sparkles.tv", u'1' },
    { SidebarSectionS::movies, u"Films", "film", u'2' },
    { SidebarSectionS::series, u"Séries", "tv", u'3' },
    { SidebarSectionS::discover, u"Découvrir", "sparkle.magnifyingglass", u'9' },
    { SidebarSectionS::downloads, u"Téléchargements", "arrow.down.circle", u'0' },
    { SidebarSectionS::continueWatching, u"Continuer à regarder", "play.circle", u'4' },
    { SidebarSectionS::recentlyAdded, u"Récemment ajoutés", "clock.badge.checkmark", u'5' },
    { SidebarSectionS::favorites, u"Mes favoris", "heart", u'6' },
    { SidebarSectionS::history, u"Historique", "clock.arrow.circlepath", u'7' },
    { SidebarSectionS::statistics, u"Statistiques", "chart.bar.xaxis", u'8' },
    { SidebarSectionS::categories, u"Catégories", "square.grid.2x2", 0 },
    { SidebarSectionS::reviews, u"Mes critiques", "text.quote", 0 },
    { SidebarSectionS::friends, u"Amis", "person.2", 0 },
    { SidebarSectionS::seance, u"Regarder à deux", "person.2.wave.2", 0 },
    { SidebarSectionS::envies, u"On regarde quoi ?", "sparkles.rectangle.stack", 0 },
} };

// Looked up by the case's value: the table lists the cases in declaration order.
static_assert([] {
    // Two swapped rows stop the build. So does a row dropped from the end while the size stays 15:
    // the last slot is zero-filled, reads as `home` (0), and 0 is not 14.
    for (std::size_t index = 0; index < Sections.size(); ++index) {
        if (std::size_t(Sections[index].section) != index)
            return false;
    }
    return true;
}());

// No range check: the value must have a row, so a case added at the end of the enum needs its row
// and a larger array.
const SectionInfo& infoOf(SidebarSection section)
{
    return Sections[std::size_t(section)];
}

} // namespace

namespace Sidebar {

QList<SidebarSection> allSections()
{
    QList<SidebarSection> sections;
    for (const SectionInfo& info : Sections)
        sections.append(info.section);
    return sections;
}

QString title(SidebarSection section)
{
    return QString::fromUtf16(infoOf(section).title);
}

QString symbol(SidebarSection section)
{
    return QString::fromLatin1(infoOf(section).symbol);
}

std::optional<QChar> shortcut(SidebarSection section)
{
    const char16_t key = infoOf(section).shortcut;
    // The number 0 means none, while the character u'0' is 48: `downloads` gives "0" and
    // `categories` gives nothing.
    return key ? std::optional(QChar(key)) : std::nullopt;
}

} // namespace Sidebar
