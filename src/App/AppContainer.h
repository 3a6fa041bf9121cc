#pragma once

#include <QObject>

/// The composition root: creates every service once, in start-up order, and keeps each for the whole run.
class AppContainer : public QObject
{
    Q_OBJECT
public:
    explicit AppContainer(QObject* parent = nullptr);
    ~AppContainer() override;

    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;
};
