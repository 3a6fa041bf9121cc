#include "BannerBoard.h"

#include "Components/SourceBinding.h"
#include "Design/Palette.h"
#include "Platform/Clock.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

namespace {

std::chrono::milliseconds displayTime(BannerBoard::Source source)
{
    switch (source) {
    case BannerBoard::Source::library:
    case BannerBoard::Source::libraryStanding:
        return BannerBoard::LibraryDisplayTime;
    case BannerBoard::Source::playbackError:
        return BannerBoard::ErrorDisplayTime;
    case BannerBoard::Source::playbackMessage:
        return BannerBoard::MessageDisplayTime;
    }
    return BannerBoard::LibraryDisplayTime;
}

} // namespace

BannerBoard::BannerBoard(QObject* parent)
    : QAbstractListModel(parent)
    , m_clock(&Clock::system())
{
}

int BannerBoard::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BannerBoard::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Shown& shown = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return int(shown.kind);
    case SymbolRole:
        return symbol(shown.kind);
    case ToneRole:
        return tone(shown.kind);
    case Qt::DisplayRole:
    case TextRole:
        return shown.text;
    case SourceRole:
        return int(shown.source);
    case ActionTitleRole:
        return shown.actionTitle;
    case SettingsPageRole:
        return shown.settingsPage;
    default:
        return {};
    }
}

QHash<int, QByteArray> BannerBoard::roleNames() const
{
    return { { KindRole, "kind" }, { SymbolRole, "symbol" }, { ToneRole, "tone" }, { TextRole, "text" },
        { SourceRole, "source" }, { ActionTitleRole, "actionTitle" }, { SettingsPageRole, "settingsPage" } };
}

void BannerBoard::setStore(LibraryStore* store)
{
    const bool moved = rebindSource(this, m_store, store, [this](LibraryStore* source) {
        connect(source, &LibraryStore::bannerChanged, this, [this] {
            update(Source::library);
            update(Source::libraryStanding);
        });
    });
    if (!moved)
        return;
    update(Source::library);
    update(Source::libraryStanding);
    Q_EMIT storeChanged();
}

void BannerBoard::setPlayback(PlaybackCoordinator* playback)
{
    const bool moved = rebindSource(this, m_playback, playback, [this](PlaybackCoordinator* source) {
        connect(source, &PlaybackCoordinator::lastErrorChanged, this, [this] { update(Source::playbackError); });
        connect(source, &PlaybackCoordinator::lastMessageChanged, this, [this] { update(Source::playbackMessage); });
    });
    if (!moved)
        return;
    update(Source::playbackError);
    update(Source::playbackMessage);
    Q_EMIT playbackChanged();
}

void BannerBoard::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    if (m_onScreen) {
        for (Shown& shown : m_rows)
            startTime(shown);
    }
    Q_EMIT onScreenChanged();
}

void BannerBoard::dismiss(Source source)
{
    switch (source) {
    case Source::library:
        if (m_store)
            m_store->clearBanner();
        break;
    case Source::libraryStanding:
        if (m_store)
            m_store->clearStandingBanner();
        break;
    case Source::playbackError:
        if (m_playback)
            m_playback->clearLastError();
        break;
    case Source::playbackMessage:
        if (m_playback)
            m_playback->clearLastMessage();
        break;
    }
}

QString BannerBoard::symbol(BannerMessage::Kind kind)
{
    switch (kind) {
    case BannerMessage::Kind::info:
        return QStringLiteral("info.circle.fill");
    case BannerMessage::Kind::success:
        return QStringLiteral("checkmark.circle.fill");
    case BannerMessage::Kind::warning:
        return QStringLiteral("exclamationmark.triangle.fill");
    case BannerMessage::Kind::error:
        return QStringLiteral("xmark.octagon.fill");
    }
    return QStringLiteral("info.circle.fill");
}

QColor BannerBoard::tone(BannerMessage::Kind kind)
{
    switch (kind) {
    case BannerMessage::Kind::info:
        return QColor::fromRgbF(0.04f, 0.52f, 1.0f);
    case BannerMessage::Kind::success:
        return Palette::fresh();
    case BannerMessage::Kind::warning:
        return Palette::gold();
    case BannerMessage::Kind::error:
        return Palette::failure();
    }
    return QColor::fromRgbF(0.04f, 0.52f, 1.0f);
}

std::optional<BannerBoard::Shown> BannerBoard::wanted(Source source) const
{
    switch (source) {
    case Source::library:
        return m_store ? shownOf(source, m_store->banner()) : std::nullopt;
    case Source::libraryStanding:
        return m_store ? shownOf(source, m_store->standingBanner()) : std::nullopt;
    case Source::playbackError:
        if (!m_playback || !m_playback->lastError())
            return std::nullopt;
        return Shown { source, BannerMessage::Kind::error, *m_playback->lastError(), *m_playback->lastError() };
    case Source::playbackMessage:
        if (!m_playback || !m_playback->lastMessage())
            return std::nullopt;
        return Shown { source, BannerMessage::Kind::warning, *m_playback->lastMessage(), *m_playback->lastMessage() };
    }
    return std::nullopt;
}

std::optional<BannerBoard::Shown> BannerBoard::shownOf(Source source, const std::optional<BannerMessage>& message)
{
    if (!message)
        return std::nullopt;
    return Shown { source, message->kind(), message->text(), message->id().toString(), message->actionTitle(),
        message->settingsPage() };
}

int BannerBoard::rowOf(Source source) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].source == source)
            return row;
    }
    return -1;
}

// A source whose key is unchanged keeps its row and its deadline; any other change replaces it.
void BannerBoard::update(Source source)
{
    const auto shown = wanted(source);
    const int row = rowOf(source);
    if (row >= 0 && shown && m_rows[row].key == shown->key)
        return;
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    if (shown)
        insert(*shown);
}

void BannerBoard::insert(Shown shown)
{
    int row = 0;
    while (row < m_rows.size() && m_rows[row].source < shown.source)
        ++row;
    shown.generation = ++m_generation;
    beginInsertRows({}, row, row);
    m_rows.insert(row, shown);
    endInsertRows();
    startTime(m_rows[row]);
}

// Once seen, a banner keeps its deadline even if the host goes out of sight again.
void BannerBoard::startTime(Shown& shown)
{
    if (!m_onScreen)
        return;
    if (shown.source == Source::library && m_store)
        m_store->bannerSeen(QUuid::fromString(shown.key));
    if (shown.timed || !shown.actionTitle.isEmpty())
        return;
    shown.timed = true;
    (void)clearLater(shown.source, shown.generation);
}

QCoro::Task<> BannerBoard::clearLater(Source source, quint64 generation)
{
    QPointer<BannerBoard> self(this);
    auto wait = m_clock->sleep(displayTime(source));
    co_await wait;
    if (!self)
        co_return;
    const int row = rowOf(source);
    if (row >= 0 && m_rows[row].generation == generation)
        dismiss(source);
}
