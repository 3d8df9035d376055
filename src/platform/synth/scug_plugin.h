/* Binary interface between our synthesizer and its unit-generator plug-ins.
 *
 * A plug-in is a shared library exporting `SCUG_Entry(selector)`, which answers the function
 * serving selectors 0 to 8 (null for any other). The host describes the module, its parameters
 * and its ports, allocates one zero-filled instance record of the size the module descriptor
 * reports, lets the plug-in install a per-block process function through the host function
 * table, and calls that function once per block.
 *
 * Layout: fixed-width integers and native pointers, so the records differ between 32- and
 * 64-bit builds; host and plug-in are always built together from this one header. Plain C so a
 * plug-in needs no C++ runtime.
 */
#ifndef SCUG_PLUGIN_H
#define SCUG_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Parameter types of ScugParameterDescriptor::type. */
#define SCUG_PARAMETER_REAL 1
#define SCUG_PARAMETER_INTEGER 2

/* Port flags: every port is an input unless it carries SCUG_PORT_OUTPUT. */
#define SCUG_PORT_CONNECTABLE 1
#define SCUG_PORT_OUTPUT 128

/* Selector 0. */
typedef struct ScugModuleDescriptor {
    int32_t reserved0;          /* 0 */
    const char* name;
    const char* description;
    int32_t instanceSize;       /* bytes of the instance record the host allocates, zero-filled */
    int32_t parameterCount;
    int32_t portCount;
    int32_t reserved6;          /* 0 */
} ScugModuleDescriptor;

/* Selector 2. */
typedef struct ScugParameterDescriptor {
    const char* name;
    const char* description;
    int32_t type;               /* SCUG_PARAMETER_REAL or SCUG_PARAMETER_INTEGER */
    int32_t reserved;           /* 0 */
    double defaultValue;
    double minimum;
    double maximum;
    uint8_t padding[24];        /* 0 */
} ScugParameterDescriptor;

/* Selector 3. */
typedef struct ScugPortDescriptor {
    const char* name;
    const char* description;
    int32_t flags;
} ScugPortDescriptor;

/* Installed by the plug-in; writes blockLength floats to outputs[0]. Returns 0. */
typedef int (*ScugProcessFunction)(void* instance, float** inputs, float** outputs);

/* What the host offers a plug-in instance. Plug-ins call only the two named entries. */
typedef struct ScugHostFunctions {
    void (*reserved0)(void);
    void (*reserved1)(void);
    void (*reserved2)(void);
    void (*setProcess)(void* instance, ScugProcessFunction process);       /* entry 3 */
    void (*reserved4)(void);
    int (*isInputConnected)(void* instance, int32_t portIndex);           /* entry 5 */
} ScugHostFunctions;

/* The host's fields at the start of every instance record. */
typedef struct ScugInstanceHeader {
    double sampleRate;                 /* Hz */
    int32_t blockLength;               /* samples per process call */
    const ScugHostFunctions* host;
    uint8_t hostReserved[8];           /* the host's; plug-ins leave it alone */
} ScugInstanceHeader;

/* Every selector's function is returned as this type and cast by the caller to its own form:
 *   0 int describeModule(ScugModuleDescriptor*)
 *   1 int (void)                           (nothing)
 *   2 int describeParameter(int32_t index, ScugParameterDescriptor*)
 *   3 int describePort(int32_t index, ScugPortDescriptor*)
 *   4 int initInstance(void* instance)
 *   5 int (void* instance)                 (nothing)
 *   6 int setParameter(void* instance, int32_t index, const void* value)
 *   7 int getParameter(void* instance, int32_t index, void* out)
 *   8 int updateInstance(void* instance)
 * Integer parameters travel as int32_t, real ones as double. */
typedef void (*ScugFunction)(void);
typedef ScugFunction (*ScugEntryFunction)(int32_t selector);

#define SCUG_ENTRY_NAME "SCUG_Entry"

#ifdef __cplusplus
}
#endif

#endif /* SCUG_PLUGIN_H */
