// Calendar data: CComponentStore, every event and task of every calendar, with its day index.
#pragma once

class CComponentStore
{
public:
    CComponentStore();
    /// Deletes every calendar handler (which stops the plug-ins' threads).
    virtual ~CComponentStore();
};
