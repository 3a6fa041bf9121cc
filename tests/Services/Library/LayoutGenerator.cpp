#include "LayoutGenerator.h"

#include "LayoutBuilder.h"

#include <QRandomGenerator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace LayoutGenerator {

using namespace LayoutTables;

namespace Combinations {

const NameForm& formOf(const Combination& c)
{
    return c.kind == MediaKind::movie ? filmNames().at(c.names) : showNames().at(c.names);
}

const Place& placeOf(const Combination& c)
{
    return c.kind == MediaKind::movie ? filmPlaces().at(c.place) : showPlaces().at(c.place);
}

const Companion& companionOf(const Combination& c)
{
    return c.kind == MediaKind::movie ? filmCompanions().at(c.companion) : showCompanions().at(c.companion);
}

const TitleRow& titleOf(const Combination& c)
{
    return c.kind == MediaKind::movie ? filmTitles().at(c.title) : showTitles().at(c.title);
}

constexpr Event AllEvents[] { Event::leaving, Event::upgrade, Event::unplugged };

QString eventName(Event event)
{
    switch (event) {
    case Event::leaving:
        return u"files leaving"_s;
    case Event::upgrade:
        return u"an upgrade once watched and rated"_s;
    case Event::unplugged:
        return u"its disk unplugged and back"_s;
    }
    return {};
}

QString kindName(MediaKind kind)
{
    return kind == MediaKind::movie ? u"films"_s : u"shows"_s;
}

/// Whether a user meets the rows together: a name that needs its folder, or a companion that lies
/// in the title's own folder, only there; a season pack only where the convention makes one; words
/// after a name only where the convention writes some; a system or tool folder's files are no
/// title, whatever lies beside them.
bool meets(const NameForm& form, const Place& place, const Companion& companion, qsizetype companionIndex)
{
    if ((form.needsItsFolder || companion.needsOwnFolder) && !place.ownFolder)
        return false;
    if (place.path.contains(u"{pack}"_s) && form.pack.isEmpty())
        return false;
    if (companion.wordsAfterName && !form.writesWords)
        return false;
    return !place.noTitle || companionIndex == 0;
}

/// The events a combination may meet: an upgrade where its files make one title, an unplugged
/// disk where it lies on one.
QList<Event> eventsFor(MediaKind kind, const NameForm& form, const Place& place, const Companion& companion)
{
    QList<Event> events { Event::leaving };
    const bool copies = std::any_of(companion.files.cbegin(), companion.files.cend(),
        [](const CompanionFile& file) { return file.role == Role::copy; });
    const bool oneTitle = kind == MediaKind::series || !copies || place.ownFolder || givesYear(form.file);
    if (!place.noTitle && oneTitle)
        events.append(Event::upgrade);
    if (!place.disk.isEmpty())
        events.append(Event::unplugged);
    return events;
}

void addAll(MediaKind kind, QList<Combination>& all)
{
    const bool films = kind == MediaKind::movie;
    const qsizetype names = films ? filmNames().size() : showNames().size();
    const qsizetype places = films ? filmPlaces().size() : showPlaces().size();
    const qsizetype companions = films ? filmCompanions().size() : showCompanions().size();
    const QList<TitleRow>& titles = films ? filmTitles() : showTitles();
    qsizetype turn = 0;
    for (qsizetype n = 0; n < names; ++n) {
        for (qsizetype p = 0; p < places; ++p) {
            for (qsizetype c = 0; c < companions; ++c) {
                Combination combination { kind, 0, n, p, c };
                if (!meets(formOf(combination), placeOf(combination), companionOf(combination), c))
                    continue;
                // Titles and events take turns, so that each meets every other row in time.
                const QList<Event> events
                    = eventsFor(kind, formOf(combination), placeOf(combination), companionOf(combination));
                QList<qsizetype> named;
                for (qsizetype t = 0; t < titles.size(); ++t) {
                    if (LayoutTables::names(formOf(combination), titles.at(t)))
                        named.append(t);
                }
                combination.title = named.at(turn % named.size());
                combination.event = events.at(turn % events.size());
                combination.index = all.size();
                all.append(combination);
                ++turn;
            }
        }
    }
}

} // namespace Combinations

Labels labelsOf(const Combination& c)
{
    using namespace Combinations;
    return { kindName(c.kind), formOf(c).family, formOf(c).label, placeOf(c).family, placeOf(c).label,
        companionOf(c).family, companionOf(c).label, titleOf(c).name, eventName(c.event) };
}

QString nameOf(const Combination& c)
{
    const Labels labels = labelsOf(c);
    return QStringList { labels.kind, labels.namesFamily + u": "_s + labels.names, labels.place, labels.companion,
        labels.title, labels.event }
        .join(u" · "_s);
}

std::optional<Combination> combinationNamed(const QString& name)
{
    using namespace Combinations;
    for (const Combination& combination : allCombinations()) {
        if (nameOf(combination) == name)
            return combination;
    }
    const QStringList parts = name.split(u" · "_s);
    if (parts.size() != 6 || (parts.at(0) != kindName(MediaKind::movie) && parts.at(0) != kindName(MediaKind::series)))
        return std::nullopt;
    Combination combination { parts.at(0) == kindName(MediaKind::movie) ? MediaKind::movie : MediaKind::series };
    combination.index = -1;
    const bool films = combination.kind == MediaKind::movie;
    const auto find = [](const auto& rows, auto label, qsizetype& index) {
        const auto found = std::find_if(rows.cbegin(), rows.cend(), label);
        index = found - rows.cbegin();
        return found != rows.cend();
    };
    const QString names = parts.at(1).section(u": "_s, 1);
    const auto event = std::find_if(
        std::begin(AllEvents), std::end(AllEvents), [&](Event e) { return eventName(e) == parts.at(5); });
    if (event == std::end(AllEvents))
        return std::nullopt;
    combination.event = *event;
    const bool found
        = find(
              films ? filmNames() : showNames(), [&](const NameForm& f) { return f.label == names; }, combination.names)
        && find(
            films ? filmPlaces() : showPlaces(), [&](const Place& p) { return p.label == parts.at(2); },
            combination.place)
        && find(
            films ? filmCompanions() : showCompanions(), [&](const Companion& c) { return c.label == parts.at(3); },
            combination.companion)
        && find(
            films ? filmTitles() : showTitles(), [&](const TitleRow& t) { return t.name == parts.at(4); },
            combination.title);
    return found ? std::optional(combination) : std::nullopt;
}

const QList<Combination>& allCombinations()
{
    static const QList<Combination> all = [] {
        QList<Combination> combinations;
        Combinations::addAll(MediaKind::movie, combinations);
        Combinations::addAll(MediaKind::series, combinations);
        return combinations;
    }();
    return all;
}

Generated generated(const Combination& c)
{
    using namespace Combinations;
    const Rows rows { titleOf(c), formOf(c), placeOf(c), companionOf(c), c.event };
    return c.kind == MediaKind::movie ? generatedFilm(rows) : generatedShow(rows);
}

QList<Combination> shuffled(quint32 seed)
{
    QList<Combination> all = allCombinations();
    QRandomGenerator random(seed);
    for (qsizetype last = all.size() - 1; last > 0; --last)
        std::swap(all[last], all[qsizetype(random.bounded(quint64(last + 1)))]);
    return all;
}

QList<Combination> sample(quint32 seed, qsizetype count)
{
    QList<Combination> drawn = shuffled(seed);
    drawn.resize(std::min(count, drawn.size()));
    std::sort(drawn.begin(), drawn.end(), [](const Combination& a, const Combination& b) { return a.index < b.index; });
    return drawn;
}

} // namespace LayoutGenerator
