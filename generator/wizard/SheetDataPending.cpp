// Until the CPU definition data can be read, no series offers a CPU type and no plan is read.
#include "generator/wizard/GeneratorSheet.h"

bool CGeneratorSheet::BuildCpuTypeLists() {
    return false;
}

bool CGeneratorSheet::ReadGenerationPlan() {
    return false;
}
