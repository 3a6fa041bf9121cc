/*
 * Works out whether the folder question is open from the settings' folder paths. A change to any
 * of the three paths runs the same check, and the user can close the question early once a folder
 * is set.
 */
#include "Welcome/FolderQuestion.h"

#include "Persistence/AppSettings.h"

void FolderQuestion::setSettings(AppSettings* settings)
{
    if (settings == m_settings)
        return;
    // Without this, the settings being left would go on driving the answer.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &AppSettings::moviesFolderPathChanged, this, &FolderQuestion::follow);
        connect(m_settings, &AppSettings::seriesFolderPathChanged, this, &FolderQuestion::follow);
        connect(m_settings, &AppSettings::libraryRootPathChanged, this, &FolderQuestion::follow);
    }
    follow();
    // The settings property shares this signal, so it is emitted even when the answer has not
    // changed.
    Q_EMIT askingChanged();
}

void FolderQuestion::finish()
{
    if (m_settings && m_settings->hasLibraryFolders())
        setAsking(false);
}

// One folder set keeps the question as it was: asked, it goes on asking for the other.
void FolderQuestion::follow()
{
    if (!m_settings || !m_settings->hasLibraryFolders())
        setAsking(m_settings != nullptr);
    else if (!m_settings->moviesFolderURL().isEmpty() && !m_settings->seriesFolderURL().isEmpty())
        setAsking(false);
}

void FolderQuestion::setAsking(bool asking)
{
    if (asking == m_asking)
        return;
    m_asking = asking;
    Q_EMIT askingChanged();
}
