#pragma once

// What a generated layout's titles are measured by: the titles its user expects, and the library
// one scan of its files gives.
#include "LayoutGenerator.h"

namespace LayoutGenerator {

/// A title's name with case, accents, spaces and punctuation set aside: "Marvel's Agents of
/// S.H.I.E.L.D." and "Marvels Agents of S H I E L D" read alike.
[[nodiscard]] QString nameKey(const QString& name);

namespace Verdicts {

using LayoutCorpus::ShownTitle;

/// The titles with their files named as the layout names them: a path through a second link
/// stands for the first.
[[nodiscard]] QList<ShownTitle> aliased(QList<ShownTitle> titles, const std::pair<QString, QString>& alias);

/// How the titles differ from those expected: titles missing or extra, a name or a year not the
/// title's, no-title files in a title; empty when they are as expected.
[[nodiscard]] QString compared(const QList<ShownTitle>& given, const Expected& expected, MediaKind kind);

/// Files of one show on one episode that do not all name it; empty when there are none.
[[nodiscard]] QString sharedEpisodes(const QList<ShownTitle>& stored, const Expected& expected);

/// What the library holds that `read` does not give and the other way round, `what` naming `read`;
/// empty when both hold the same titles, named alike, with the same files.
[[nodiscard]] QString sameLibrary(const QList<ShownTitle>& stored, const QList<ShownTitle>& read, const QString& what);

/// The record of the stored title holding any of the title's files; empty when none does.
[[nodiscard]] QString recordOf(const QList<ShownTitle>& stored, const ExpectedTitle& title);

} // namespace Verdicts

} // namespace LayoutGenerator
