#include "Library/ContinueWatchingModel.h"

#include "Library/SectionTexts.h"
#include "Persistence/LibraryStore.h"

ContinueWatchingModel::ContinueWatchingModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

QString ContinueWatchingModel::subtitle() const
{
    return SectionTexts::continueSubtitle(m_titles.count()).value_or(QString());
}

void ContinueWatchingModel::recompute()
{
    m_titles.setItems(store() ? store()->continueWatching() : QList<LibraryItem>());
}
