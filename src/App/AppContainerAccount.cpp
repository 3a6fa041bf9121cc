#include "App/AppContainer.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Metadata/BackendRelay.h"

void AppContainer::createBackendClient()
{
    const BackendRelay backend = BackendRelay::current(*m_defaults, *m_settings);
    m_backend = std::make_unique<SupabaseClient>(backend.baseUrl, backend.publishableKey, m_clock);
}
