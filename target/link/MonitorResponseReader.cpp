#include "target/link/MonitorResponseReader.h"

CMonitorResponseReader*& TheResponseReader() {
    static CMonitorResponseReader* reader = nullptr;
    return reader;
}
