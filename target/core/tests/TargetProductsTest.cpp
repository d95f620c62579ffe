// The target's factories choose a product by the device's software-trace interfaces.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "target/events/EventPointStore.h"
#include "target/events/BreakWindowClient.h"
#include "target/component/EmulatorTarget.h"
#include "target/core/TraceProvider.h"
#include "target/events/EventColumn.h"
#include "target/events/EventColumnEx.h"
#include "target/events/TraceListProvider.h"
#include "target/settings/DeviceDescription.h"

namespace {

// Checks which concrete classes the target's three factories return for each combination of two
// device settings. The using-declarations make the base's factories callable from the test, which
// writes each combination into the shared device description, calls the factories and compares
// dynamic types.
class FactoryTarget : public CEmulatorTarget {
public:
    using CEmulatorTargetBase::CreateEventColumn;
    using CEmulatorTargetBase::CreateEventPointStore;
    using CEmulatorTargetBase::CreateTraceProvider;
};

TEST(TargetProducts, DeviceInterfacesChooseStoreTraceAndColumn) {
    struct Case {
        int swti, miniSwti;
        const std::type_info& store;
        const std::type_info& trace;
        const std::type_info& column;
    };
    // Either flag alone switches trace and column; the store also depends on which one, and with
    // both set (1, 1) swti decides, giving CBreakWindowClient.
    const Case cases[] = {
        {0, 0, typeid(CEventPointStore), typeid(CBranchTraceProvider), typeid(CEventColumn)},
        {1, 0, typeid(CBreakWindowClient), typeid(CTraceListProvider), typeid(CEventColumnEx)},
        {0, 1, typeid(CBreakWindowClientEx), typeid(CTraceListProvider), typeid(CEventColumnEx)},
        {1, 1, typeid(CBreakWindowClient), typeid(CTraceListProvider), typeid(CEventColumnEx)},
    };
    // The description is shared by the process, so it is copied before the loop changes it.
    const DeviceDescription saved = TheDevice();
    FactoryTarget target;
    for (const Case& c : cases) {
        TheDevice().swti = c.swti;
        TheDevice().miniSwti = c.miniSwti;
        std::unique_ptr<CTargetHandler> store(target.CreateEventPointStore());
        std::unique_ptr<CTargetHandler> trace(target.CreateTraceProvider());
        std::unique_ptr<CObject> column(target.CreateEventColumn());
        // typeid of the dereferenced pointer gives the object's dynamic type, not CTargetHandler;
        // a null pointer would throw std::bad_typeid. A failure prints both flags, such as 01.
        EXPECT_EQ(c.store, typeid(*store)) << c.swti << c.miniSwti;
        EXPECT_EQ(c.trace, typeid(*trace)) << c.swti << c.miniSwti;
        EXPECT_EQ(c.column, typeid(*column)) << c.swti << c.miniSwti;
    }
    TheDevice() = saved;
}

} // namespace
