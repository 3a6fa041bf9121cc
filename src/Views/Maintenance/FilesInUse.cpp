/*
 * Switches which engine is asked for held files; the weak pointer yields an empty answer once that
 * engine is destroyed.
 */
#include "Maintenance/FilesInUse.h"

#include "Services/Download/DownloadEngine.h"

bool FilesInUse::follow(DownloadEngine* engine)
{
    if (engine == m_engine)
        return false;
    m_engine = engine;
    m_provider = nullptr;
    if (engine) {
        m_provider = [guarded = QPointer(engine)] { return guarded ? guarded->heldFiles() : HeldFiles(); };
    }
    return true;
}
