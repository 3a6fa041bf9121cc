#pragma once

// How the generator lays out a combination: its files as they arrive, and what the library holds
// of them, read from the tables' rows.
#include "LayoutGenerator.h"

namespace LayoutGenerator {

/// A combination's rows.
struct Rows
{
    const LayoutTables::TitleRow& title;
    const LayoutTables::NameForm& form;
    const LayoutTables::Place& place;
    const LayoutTables::Companion& companion;
    Event event;
};

[[nodiscard]] Generated generatedFilm(const Rows& rows);
[[nodiscard]] Generated generatedShow(const Rows& rows);

/// Gathers a layout's files and what the library holds of them.
class LayoutBuilder
{
public:
    explicit LayoutBuilder(MediaKind kind);

    /// A file there from the start.
    void add(const QString& path, qint64 sizeMiB);
    /// A file that arrives with the event.
    void addLater(const QString& path, qint64 sizeMiB);
    void expect(const ExpectedTitle& title);
    void expectNoTitle(const QString& path);
    /// The place's links, alias and disk, its `{folder}` the title's own folder.
    void lieIn(const LayoutTables::Place& place, const QString& folder);

    /// The files leave: they are in no title then, and a title left without files is gone.
    void leave(const QStringList& files);
    /// The title at `index` is `upgrade` once `replaced` left.
    void upgrade(qsizetype index, const QStringList& replaced, const LayoutCorpus::ShownFile& upgrade);

    [[nodiscard]] const Expected& expected() const { return m_generated.expected; }
    [[nodiscard]] Generated finished() const;

private:
    Generated m_generated;
    QList<qint64> m_laterSizes;
    QStringList m_later;
};

/// The name of the title's own folder, or of the folder its convention makes, in the place.
[[nodiscard]] QString placed(const QString& pattern, const QString& folder, const QString& pack = {});

/// The title with its two names swapped: an upgrade that spells it another way.
[[nodiscard]] LayoutTables::TitleRow otherwiseNamed(const LayoutTables::TitleRow& title);

/// The next convention after `form` that a download manager or a release names an upgrade of the
/// title by.
[[nodiscard]] const LayoutTables::NameForm& upgradeForm(const QList<LayoutTables::NameForm>& forms,
    const LayoutTables::NameForm& form, const LayoutTables::TitleRow& title);

/// A companion's file name, its `{stem}` and `{sep}` the title's, with its extension.
[[nodiscard]] QString companionName(const LayoutTables::CompanionFile& file, const LayoutTables::TitleRow& title,
    const LayoutTables::NameForm& form, const QString& stem);

} // namespace LayoutGenerator
