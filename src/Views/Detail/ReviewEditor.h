#pragma once

#include "Models/UserData.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>

class Clock;
class LibraryStore;

/// The "Ma critique" block of a title page: the star rating, saved at once, and the review text,
/// saved one second after the last change and at once when the block goes away. Only what the user
/// typed on this block is ever written: a draft left alone follows the stored review, so a page of
/// the title kept under another one never puts an older review back.
class ReviewEditor final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the title page")
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged FINAL)
    Q_PROPERTY(bool editing READ isEditing NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool justSaved READ justSaved NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged FINAL)
    Q_PROPERTY(int rating READ rating NOTIFY storedChanged FINAL)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY storedChanged FINAL)

public:
    static constexpr std::chrono::milliseconds SaveDelay { 1000 };
    static constexpr std::chrono::milliseconds SavedMarkDuration { 2500 };

    ReviewEditor(LibraryStore& store, Clock& clock, QString mediaID, QObject* parent = nullptr);
    ReviewEditor(const ReviewEditor&) = delete;
    ReviewEditor& operator=(const ReviewEditor&) = delete;

    [[nodiscard]] QString draft() const { return m_draft; }
    /// A change of the editor's text: restarts the one-second wait before the save. A text past
    /// the account's bound on a review is cut there, and the status says so.
    void setDraft(const QString& typed);
    /// Loads the stored review into the draft (each time the page is shown); saves nothing.
    Q_INVOKABLE void load();
    /// Run when the block disappears: withdraws the wait and saves at once what the user typed here
    /// and no save has stored yet.
    Q_INVOKABLE void flush();
    /// Half stars, 1 to 10; 0 clears the rating.
    Q_INVOKABLE void setRating(int halfStars);

    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] bool justSaved() const { return m_justSaved; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] int rating() const;
    [[nodiscard]] QString ratingText() const;

signals:
    void draftChanged();
    void statusChanged();
    void storedChanged();

private:
    void followStore();
    /// The draft shows `review`, as stored: nothing is left to save.
    void take(const QString& review);
    [[nodiscard]] UserData stored() const;
    [[nodiscard]] QString storedReview() const;
    void save(const QString& text);
    void cancelPendingSave();
    void setCut(bool cut);
    void setStatus(bool editing, bool justSaved);
    QCoro::Task<> pendingSave(QString text, quint64 generation);
    QCoro::Task<> savedMarkReset(quint64 generation);

    LibraryStore& m_store;
    Clock& m_clock;
    QString m_mediaID;
    QString m_draft;
    bool m_editing = false;
    bool m_justSaved = false;
    bool m_cut = false; ///< the last text typed went past the bound
    bool m_typed = false; ///< the draft holds text typed here that no save has stored yet
    // The stored review the draft last took or saved; a stored one that differs came from elsewhere.
    QString m_taken;
    // Bumped to withdraw the pending save: a wait that wakes to a newer number saves nothing.
    quint64 m_saveGeneration = 0;
    // Each save starts its own reset of the saved mark; only the latest one clears it.
    quint64 m_markGeneration = 0;
};
