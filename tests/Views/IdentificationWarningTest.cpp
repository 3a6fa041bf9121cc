// The warning that titles cannot be identified, as both windows show it: it goes once identification
// answers again, whether it is shown or stands beneath a later banner, and is said anew if the
// trouble comes back.
#include "Components/BannerBoard.h"
#include "LibraryStoreMetadataFixture.h"
#include "Persistence/MetadataScope.h"
#include "Services/Metadata/MetadataService.h"

#include <QAbstractItemModelTester>

namespace {

constexpr auto AcceptedKey = "cle-tmdb-valide";

struct WarningCase
{
    const char* name;
    QString key; ///< the key at the start; empty: none
    bool relayed; ///< a server that relays TMDB, out of service here
    bool covered; ///< a banner without a button is posted over the warning
};

void PrintTo(const WarningCase& row, std::ostream* out)
{
    *out << row.name;
}

class IdentificationWarningTest : public LibraryStoreMetadataFixture, public testing::WithParamInterface<WarningCase>
{
protected:
    /// TMDB accepts one key only; the relay is out of service.
    void serve()
    {
        tmdbHost.fallback([](const RecordedRequest& request) {
            if (request.queryValue(u"api_key"_s) != QLatin1String(AcceptedKey))
                return FakeResponse::json(R"({"status_code":7,"success":false})", 401);
            if (request.path == u"/3/configuration"_s)
                return FakeResponse::json(R"({"images":{"secure_base_url":"https://image.tmdb.org/t/p/"}})");
            const qint64 id = request.path.section(u'/', -1).toLongLong();
            return movie(id, u"Film "_s + QString::number(id));
        });
        backend.fallback([](const RecordedRequest&) { return FakeResponse::text("panne", 503); });
    }

    /// The texts each window's banners show, top to bottom.
    static QStringList shown(const BannerBoard& board)
    {
        QStringList texts;
        for (int row = 0; row < board.rowCount(); ++row)
            texts.append(board.data(board.index(row), BannerBoard::TextRole).toString());
        return texts;
    }

    bool allMatched() const
    {
        return std::all_of(store->items().cbegin(), store->items().cend(),
            [](const LibraryItem& item) { return item.media.metadataState == MetadataState::matched; });
    }
};

TEST_P(IdentificationWarningTest, GoesFromBothWindowsOnceEveryTitleIsIdentified)
{
    const WarningCase& c = GetParam();
    serve();
    settings->setTmdbKey(c.key);
    settings->setAutoFetchMetadata(true); // a key typed in the settings identifies the titles at once
    for (int index = 1; index <= 3; ++index)
        addMedia(u"Titre "_s + QString::number(index), MediaKind::movie, 100 + index);
    LibraryStore& library = openWithServers(c.relayed);
    BannerBoard mainWindow;
    BannerBoard settingsWindow;
    QAbstractItemModelTester mainTester(&mainWindow, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester settingsTester(&settingsWindow, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (BannerBoard* board : { &mainWindow, &settingsWindow }) {
        board->setOnScreen(true);
        board->setStore(&library);
    }
    drive(library.refreshMetadata(MetadataScope::all()));
    ASSERT_TRUE(library.banner());
    const QString warning = library.banner()->text();
    ASSERT_TRUE(warning.startsWith(u"Vos titres ne peuvent pas être identifiés"_s)) << warning.toStdString();
    const QString summary = u"Médiathèque synchronisée."_s;
    if (c.covered)
        library.postBanner(BannerMessage::Kind::success, summary);
    const QStringList before = c.covered ? QStringList { summary, warning } : QStringList { warning };
    EXPECT_EQ(shown(mainWindow), before);
    EXPECT_EQ(shown(settingsWindow), before);

    settings->setTmdbKey(QString::fromLatin1(AcceptedKey));
    ASSERT_TRUE(until([&] { return allMatched() && !library.phase().isBusy(); }));

    const QStringList after = c.covered ? QStringList { summary } : QStringList();
    EXPECT_EQ(shown(mainWindow), after);
    EXPECT_EQ(shown(settingsWindow), after);
    EXPECT_FALSE(library.standingBanner());

    // The trouble back: said again, not held back as already told.
    settings->setTmdbKey(u"cle-perimee"_s);
    ASSERT_TRUE(until([&] { return library.metadata().configuration().tmdbKey == u"cle-perimee"_s; }));
    drive(library.refreshMetadata(MetadataScope::all()));
    ASSERT_TRUE(library.banner());
    EXPECT_TRUE(library.banner()->text().startsWith(u"Vos titres ne peuvent pas être identifiés"_s));
    EXPECT_EQ(shown(settingsWindow).first(), library.banner()->text());
}

INSTANTIATE_TEST_SUITE_P(Warnings, IdentificationWarningTest,
    testing::Values(WarningCase { "noKeyNoServer", QString(), false, false },
        WarningCase { "refusedKey", u"cle-inventee"_s, false, false },
        WarningCase { "relayDown", QString(), true, false },
        WarningCase { "standingBeneathASummary", QString(), false, true }),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

} // namespace
