#include "ReviewEditor.h"

#include "Models/Text.h"
#include "Platform/Clock.h"
#include "Services/Account/BackendRow.h"
#include "Store/LibraryStore.h"

#include <QLocale>
#include <QPointer>

ReviewEditor::ReviewEditor(LibraryStore& store, Clock& clock, QString mediaID, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_mediaID(std::move(mediaID))
{
    connect(&m_store, &LibraryStore::itemsChanged, this, &ReviewEditor::followStore);
    connect(&m_store, &LibraryStore::itemChanged, this, &ReviewEditor::followStore);
    load();
}

void ReviewEditor::followStore()
{
    // Another page of the title or another computer of the account wrote a review: a draft the
    // user left alone shows it, and one being typed stays as typed.
    if (const QString review = storedReview(); !m_typed && review != m_taken) {
        setCut(false);
        take(review);
    }
    emit storedChanged();
    emit statusChanged();
}

void ReviewEditor::load()
{
    setCut(false);
    take(storedReview());
}

void ReviewEditor::take(const QString& review)
{
    cancelPendingSave();
    m_typed = false;
    m_taken = review;
    setStatus(false, m_justSaved);
    if (review == m_draft)
        return;
    m_draft = review;
    emit draftChanged();
}

void ReviewEditor::setDraft(const QString& typed)
{
    // The account keeps a review of so many characters: the field keeps no more, and says so.
    const QString draft = BackendRow::cut(typed, BackendRow::CommentLength);
    const bool cut = draft.size() != typed.size();
    setCut(cut);
    if (draft == m_draft) {
        if (cut)
            emit draftChanged(); // the field shows the kept text again
        return;
    }
    if (draft == storedReview()) {
        // Back to what is stored: the waiting save would write an old draft, so withdraw it.
        take(draft);
        return;
    }
    m_draft = draft;
    m_typed = true;
    emit draftChanged();
    cancelPendingSave();
    setStatus(true, false);
    (void)pendingSave(draft, m_saveGeneration); // runs on its own; a newer draft makes it end unused
}

void ReviewEditor::flush()
{
    cancelPendingSave();
    if (m_typed && m_draft != storedReview())
        save(m_draft);
    else
        setStatus(false, m_justSaved);
}

void ReviewEditor::setRating(int halfStars)
{
    UserData data = stored();
    data.rating = halfStars >= 1 && halfStars <= 10 ? std::optional<qint64>(halfStars) : std::nullopt;
    data.updatedAt = m_clock.now();
    (void)m_store.persist(data); // the store reports a failure in its banner
}

QString ReviewEditor::statusText() const
{
    if (m_cut) {
        return QStringLiteral("Une critique tient en %1 caractères : la suite n'est pas gardée.")
            .arg(QLocale(QLocale::French).toString(qlonglong(BackendRow::CommentLength)));
    }
    if (m_editing)
        return QStringLiteral("Enregistrement…");
    if (m_justSaved)
        return QStringLiteral("Enregistré");
    const UserData data = stored();
    if (!data.updatedAt || !Text::nilIfEmpty(data.comment.value_or(QString())))
        return {};
    return QStringLiteral("Modifiée le ")
        + QLocale().toString(data.updatedAt->toLocalTime().date(), QStringLiteral("d MMMM yyyy"));
}

int ReviewEditor::rating() const
{
    return int(stored().rating.value_or(0));
}

QString ReviewEditor::ratingText() const
{
    const auto halfStars = stored().rating;
    if (!halfStars)
        return {};
    // A point as decimal separator whatever the locale: "3.5 / 5".
    return QString::number(double(*halfStars) * 0.5, 'f', 1) + QStringLiteral(" / 5");
}

UserData ReviewEditor::stored() const
{
    const auto item = m_store.item(m_mediaID);
    if (item)
        return item->userData;
    UserData data;
    data.mediaID = m_mediaID;
    return data;
}

QString ReviewEditor::storedReview() const
{
    return stored().comment.value_or(QString());
}

void ReviewEditor::save(const QString& text)
{
    // Read the marks as they stand now, so that a rating changed during the wait survives.
    UserData data = stored();
    data.comment = Text::nilIfEmpty(text);
    data.updatedAt = m_clock.now();
    if (!m_store.persist(data)) {
        // The store shows the failure; claiming "Enregistré" would be a lie.
        setStatus(false, false);
        return;
    }
    m_typed = false;
    m_taken = storedReview();
    setStatus(false, true);
    (void)savedMarkReset(++m_markGeneration);
}

void ReviewEditor::cancelPendingSave()
{
    ++m_saveGeneration;
}

void ReviewEditor::setCut(bool cut)
{
    if (std::exchange(m_cut, cut) != cut)
        emit statusChanged();
}

void ReviewEditor::setStatus(bool editing, bool justSaved)
{
    if (editing == m_editing && justSaved == m_justSaved)
        return;
    m_editing = editing;
    m_justSaved = justSaved;
    emit statusChanged();
}

QCoro::Task<> ReviewEditor::pendingSave(QString text, quint64 generation)
{
    QPointer<ReviewEditor> self(this);
    auto wait = m_clock.sleep(SaveDelay);
    co_await wait;
    if (!self || generation != m_saveGeneration)
        co_return; // the block went away or the wait was withdrawn
    save(text);
}

QCoro::Task<> ReviewEditor::savedMarkReset(quint64 generation)
{
    QPointer<ReviewEditor> self(this);
    auto wait = m_clock.sleep(SavedMarkDuration);
    co_await wait;
    if (self && generation == m_markGeneration)
        setStatus(m_editing, false);
}
