#pragma once

#include "WatchScreenModel.h"

/// The running session's card on "Regarder à deux": its title and poster, who leads, the code and
/// its ready-made invitation for the host, who is present, playing the library's copy of the title
/// (or asking for its download) and leaving.
class SeanceCard : public WatchScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString posterURL READ posterURL NOTIFY changed FINAL)
    Q_PROPERTY(QString roleLine READ roleLine NOTIFY changed FINAL)
    /// The present participants' names joined by ", "; empty when nobody is there.
    Q_PROPERTY(QString present READ present NOTIFY changed FINAL)
    /// What shows in place of an empty presence line.
    Q_PROPERTY(QString nobodyText READ nobodyText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasLocalCopy READ hasLocalCopy NOTIFY changed FINAL)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY changed FINAL)
    /// The invitation was copied for this session.
    Q_PROPERTY(bool copied READ copied NOTIFY changed FINAL)

public:
    explicit SeanceCard(QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString posterURL() const;
    [[nodiscard]] QString roleLine() const;
    [[nodiscard]] QString present() const;
    [[nodiscard]] QString nobodyText() const;
    [[nodiscard]] bool hasLocalCopy() const;
    [[nodiscard]] QString leaveLabel() const;
    [[nodiscard]] bool copied() const { return m_copiedFor == sessionCode() && !m_copiedFor.isEmpty(); }

    /// Plays the library's copy by the shared rule; without one, asks for the release picker.
    Q_INVOKABLE void playOrDownload();
    /// Puts exactly the service's invitation on the clipboard.
    Q_INVOKABLE void copyInvitation();

protected:
    void servicesSet() override;

private:
    QString m_copiedFor; ///< the code of the session whose invitation was copied
};
