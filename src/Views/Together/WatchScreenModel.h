#pragma once

#include "Components/LibraryActions.h"
#include "WatchScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class WatchTogetherService;

/// What every watch-together screen reads of the shared viewing: its situation, whether an
/// operation runs, the role held, the session's code and the last failure; and leaving it. Made by
/// QML, it takes the engine's services; a test gives its own.
class WatchScreenModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(WatchScreen::Situation situation READ situation NOTIFY changed FINAL)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed FINAL)
    Q_PROPERTY(bool isHost READ isHost NOTIFY changed FINAL)
    Q_PROPERTY(QString sessionCode READ sessionCode NOTIFY changed FINAL)
    /// The last failure of hosting or joining; it stays after a later success.
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed FINAL)

public:
    explicit WatchScreenModel(QObject* parent = nullptr);

    void classBegin() override { }
    void componentComplete() override;
    void setServices(const LibraryActions::Services& services);

    [[nodiscard]] WatchScreen::Situation situation() const;
    [[nodiscard]] bool hasSession() const;
    [[nodiscard]] bool isWorking() const;
    [[nodiscard]] bool isHost() const;
    [[nodiscard]] QString sessionCode() const;
    [[nodiscard]] QString lastError() const;

    /// Leaves the session, or ends it for everybody when hosting.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void changed();

protected:
    /// Once the services are known, for what a screen follows beyond the shared viewing.
    virtual void servicesSet() { }
    [[nodiscard]] const LibraryActions::Services& services() const { return m_services; }
    [[nodiscard]] WatchTogetherService* watch() const { return m_services.watchTogether; }
    /// Who else takes part, in the service's order (a guest's host first), "Invité" for a name left
    /// empty.
    [[nodiscard]] QStringList participantNames() const;
    /// Opens a session on a library title under the key its kind, TMDB id, title and year make.
    void hostTitle(const QString& mediaID);

private:
    LibraryActions::Services m_services;
    bool m_given = false;
};
