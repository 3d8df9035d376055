#pragma once
// ProtSvc: base of every protocol object of the on-line client. The network manager's handlers
// call Reader then Parser on a read notification and Writer on a write notification. Every
// protocol object is linked into one process-wide registry in creation order.

#include <cstdint>
#include <string>

namespace VykOnline {

class Wocket;

class ProtSvc {
public:
    explicit ProtSvc(std::string name);
    virtual ~ProtSvc();
    ProtSvc(const ProtSvc&) = delete;
    ProtSvc& operator=(const ProtSvc&) = delete;

    // Receives into the connection's buffer; the count read (0 and bufferFull set when full).
    virtual int Reader(Wocket* connection);
    virtual void Writer(Wocket* connection);
    virtual int Send(Wocket* connection, const void* data, int length);
    virtual void Parser(Wocket* connection);
    virtual bool ProcessCommand(Wocket* connection, const char* text);

    const std::string& name() const { return _name; }

    std::int32_t id = 0;
    ProtSvc* next = nullptr;

protected:
    std::string _name;
};

void AddProtSvc(ProtSvc* service);
ProtSvc* FindProtSvcByName(const std::string& name);
ProtSvc* FindProtSvcById(std::int32_t id);
// Unlinks the object and destroys it.
void DeleteProtSvc(ProtSvc* service);
void DeleteAllProtSvc();
// The registered objects after the first.
int CountProtSvc();

} // namespace VykOnline
