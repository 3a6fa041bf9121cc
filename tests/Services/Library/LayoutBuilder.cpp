#include "LayoutBuilder.h"

using namespace Qt::StringLiterals;

namespace LayoutGenerator {

using namespace LayoutTables;

LayoutBuilder::LayoutBuilder(MediaKind kind)
{
    m_generated.layout = { .what = "generated", .files = {}, .titles = {}, .kind = kind };
}

void LayoutBuilder::add(const QString& path, qint64 sizeMiB)
{
    m_generated.layout.files.append(path);
    m_generated.layout.sizesMiB.append(sizeMiB);
    ++m_generated.present;
}

void LayoutBuilder::addLater(const QString& path, qint64 sizeMiB)
{
    m_later.append(path);
    m_laterSizes.append(sizeMiB);
}

void LayoutBuilder::expect(const ExpectedTitle& title)
{
    m_generated.expected.titles.append(title);
    m_generated.afterLeaving.titles.append(title);
}

void LayoutBuilder::expectNoTitle(const QString& path)
{
    m_generated.expected.noTitle.append(path);
    m_generated.afterLeaving.noTitle.append(path);
}

void LayoutBuilder::lieIn(const Place& place, const QString& folder)
{
    for (const Link& link : place.links)
        m_generated.layout.links.append({ placed(link.path, folder), placed(link.target, folder) });
    if (!place.alias.first.isEmpty())
        m_generated.alias = { placed(place.alias.first, folder), placed(place.alias.second, folder) };
    m_generated.disk = place.disk;
}

void LayoutBuilder::leave(const QStringList& files)
{
    m_generated.leaving = files;
    Expected& after = m_generated.afterLeaving;
    for (ExpectedTitle& title : after.titles)
        title.files.removeIf([&files](const LayoutCorpus::ShownFile& file) { return files.contains(file.path); });
    after.titles.removeIf([](const ExpectedTitle& title) { return title.files.isEmpty(); });
    after.noTitle.removeIf([&files](const QString& path) { return files.contains(path); });
}

void LayoutBuilder::upgrade(qsizetype index, const QStringList& replaced, const LayoutCorpus::ShownFile& upgrade)
{
    m_generated.leaving = replaced;
    Expected& after = m_generated.afterLeaving;
    QList<LayoutCorpus::ShownFile>& files = after.titles[index].files;
    const auto first = std::find_if(files.begin(), files.end(),
        [&replaced](const LayoutCorpus::ShownFile& file) { return replaced.contains(file.path); });
    LayoutCorpus::ShownFile arrived = upgrade;
    if (first != files.end()) {
        arrived.season = first->season;
        arrived.episode = first->episode;
    }
    files.removeIf([&replaced](const LayoutCorpus::ShownFile& file) { return replaced.contains(file.path); });
    files.append(arrived);
    after.noTitle.removeIf([&replaced](const QString& path) { return replaced.contains(path); });
}

Generated LayoutBuilder::finished() const
{
    Generated generated = m_generated;
    generated.layout.files += m_later;
    generated.layout.sizesMiB += m_laterSizes;
    return generated;
}

QString placed(const QString& pattern, const QString& folder, const QString& pack)
{
    return QString(pattern).replace(u"{folder}"_s, folder).replace(u"{pack}"_s, pack);
}

TitleRow otherwiseNamed(const TitleRow& title)
{
    TitleRow other = title;
    if (!title.folderName.isEmpty())
        std::swap(other.name, other.folderName);
    return other;
}

// Upgrades come from the download managers, or as a release a user fetched.
const QStringList UpgradeFamilies { u"download managers"_s, u"scene"_s, u"P2P"_s };

const NameForm& upgradeForm(const QList<NameForm>& forms, const NameForm& form, const TitleRow& title)
{
    const qsizetype at = std::distance(forms.cbegin(),
        std::find_if(forms.cbegin(), forms.cend(), [&form](const NameForm& f) { return f.label == form.label; }));
    for (qsizetype step = 1; step < forms.size(); ++step) {
        const NameForm& next = forms.at((at + step) % forms.size());
        if (!next.needsItsFolder && UpgradeFamilies.contains(next.family) && names(next, title))
            return next;
    }
    return form;
}

QString companionName(const CompanionFile& file, const TitleRow& title, const NameForm& form, const QString& stem)
{
    QString pattern = file.pattern;
    pattern.replace(u"{stem}"_s, stem).replace(u"{sep}"_s, form.separator);
    return spelled(pattern, title, false) + u'.' + (file.extension.isEmpty() ? form.extension : file.extension);
}

} // namespace LayoutGenerator
