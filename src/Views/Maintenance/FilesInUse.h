#pragma once

#include "Models/HeldFiles.h"

#include <QPointer>
#include <functional>

class DownloadEngine;

/// The files a download still writes, as the maintenance sheets ask for them: from the download
/// engine in the program, from a plain function in tests. None without either.
class FilesInUse
{
public:
    using Provider = std::function<HeldFiles()>;

    [[nodiscard]] DownloadEngine* engine() const { return m_engine; }
    /// Asks `engine` from now on; false when it was already the one asked.
    bool follow(DownloadEngine* engine);
    void setProvider(Provider provider) { m_provider = std::move(provider); }
    [[nodiscard]] HeldFiles held() const { return m_provider ? m_provider() : HeldFiles(); }

private:
    QPointer<DownloadEngine> m_engine;
    Provider m_provider;
};
