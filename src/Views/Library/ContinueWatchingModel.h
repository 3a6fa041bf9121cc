#pragma once

#include "Components/PosterModel.h"
#include "Library/LibrarySectionModel.h"

/// "Continuer à regarder": every title with something to resume, most recently played first, and
/// the header's count of them.
class ContinueWatchingModel : public LibrarySectionModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PosterModel* titles READ titles CONSTANT FINAL)
    /// "3 titres commencés"; empty with nothing in progress.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)

public:
    explicit ContinueWatchingModel(QObject* parent = nullptr);

    [[nodiscard]] PosterModel* titles() { return &m_titles; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool isEmpty() const { return m_titles.count() == 0; }

protected:
    void recompute() override;
    /// The title's row alone changes, moves, enters or leaves.
    void followItem(const LibraryItem& before, const LibraryItem& after) override;

private:
    PosterModel m_titles;
};
