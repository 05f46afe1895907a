#pragma once

#include "KivoModel/ListenerArray.h"

// The holder of the software-update status. No check runs during a run of the program: the
// status stays 0 (idle) unless a checker reports, and then the listeners are told.
class UpdateManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void updateStatusChanged(int status) = 0;
    };

    int getStatus() const { return status; }
    void setStatus(int newStatus) { status = newStatus; }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // A checker's two notifications: the status becomes 1 or 2 and the listeners hear it, last
    // registered first; a listener may add or remove listeners meanwhile (the models' rule).
    void firstNotification() { report(1); }
    void secondNotification() { report(2); }

private:
    void report(int newStatus)
    {
        status = newStatus;
        listeners.call([newStatus](Listener& listener) { listener.updateStatusChanged(newStatus); });
    }

    int status = 0;
    ListenerArray<Listener> listeners;
};
