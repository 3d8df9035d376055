#pragma once
// Run-time type record of an engine class: its name (the name it registers its create function
// under and writes into scene files) and its direct engine base. Records are static constants
// compared by address, never by name.

struct QmTypeRecord {
    const char* m_pcName;
    const QmTypeRecord* m_pkBase;  // null only for QmObject
};

// Declares the type record, its accessor and the create function of an engine class.
#define QM_DECLARE_TYPE_RECORD                                                   \
public:                                                                          \
    static const QmTypeRecord ms_kTypeRecord;                                    \
    const QmTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

#define QM_DECLARE_CREATE_FUNCTION \
public:                            \
    static QmObject* CreateObject();

// Defines the record of Class with the direct engine base Base.
#define QM_IMPLEMENT_TYPE_RECORD(Class, Base) \
    const QmTypeRecord Class::ms_kTypeRecord = {#Class, &Base::ms_kTypeRecord};

// Defines the create function: a new default object with count 0.
#define QM_IMPLEMENT_CREATE_FUNCTION(Class) \
    QmObject* Class::CreateObject() { return new Class; }
