#include "generator/engine/ExportBuffer.h"

#include <cstring>

#include "generator/engine/GeneratorText.h"

namespace sx {

namespace {
int Needed(const CString& answer) {
    return answer.GetLength() + 1;
}
} // namespace

int DeliverFormA(const CString& answer, char* buf, int* size) {
    if (!size) return 1;
    int capacity = *size;
    *size = Needed(answer);
    if (!buf || capacity < Needed(answer)) return 1;
    CopyToMultiString(buf, answer);
    return 0;
}

int DeliverFormB(const CString& answer, char* buf, int* size, bool tabsToNul) {
    if (!size) return 1;
    int capacity = *size;
    int needed = answer.IsEmpty() ? 0 : Needed(answer);
    *size = needed;
    if (capacity <= 0 || !buf) return 1;
    if (capacity == 1 || capacity < needed) {
        buf[0] = '\0';
        return 1;
    }
    std::memcpy(buf, answer.GetString(), static_cast<size_t>(answer.GetLength()) + 1);
    if (tabsToNul) ReplaceCharInBuffer(buf, static_cast<unsigned>(answer.GetLength()), '\t', '\0');
    return 0;
}

int DeliverFormC(const CString& answer, char* buf, int* size) {
    if (!size) return 1;
    if (!buf || *size < Needed(answer)) {
        *size = Needed(answer);
        return 1;
    }
    std::memcpy(buf, answer.GetString(), static_cast<size_t>(Needed(answer)));
    *size = Needed(answer);
    return 0;
}

int DeliverFormD(const CString& answer, char* buf, int* size) {
    if (!size) return 1;
    int capacity = *size;
    *size = Needed(answer);
    if (!buf || capacity < Needed(answer)) return 1;
    std::memcpy(buf, answer.GetString(), static_cast<size_t>(Needed(answer)));
    return 0;
}

int DeliverNoApplication(char* buf, int* size) {
    if (!size) return 1;
    int capacity = *size;
    *size = 1;
    if (capacity <= 0 || !buf) return 1;
    buf[0] = '\0';
    return 0;
}

int DeliverTerminatedText(const CString& text, char* buf, int* size) {
    if (!buf || !size) return 1;
    int needed = text.GetLength();
    int capacity = *size;
    *size = needed;
    if (capacity < needed || needed == 0) return 1;
    std::memcpy(buf, text.GetString(), static_cast<size_t>(needed));
    ReplaceCharInBuffer(buf, static_cast<unsigned>(needed), '\n', '\0');
    return 0;
}

} // namespace sx
