/*
 * Instantiates the writers for narrow and wide characters and defines the shared null writer of
 * each width, a function-local static initialised once even under threads.
 */
#include "framework/foundation/FormatWriters.h"

namespace xprintf {

template class TMemBufferWriter<char>;
template class TMemBufferWriter<wchar_t>;
template class TNullBufferWriter<char>;
template class TNullBufferWriter<wchar_t>;

template <typename Ch>
TBufferWriter<Ch>* GetNullWriter() {
    static TNullBufferWriter<Ch> writer;
    return &writer;
}

template TBufferWriter<char>* GetNullWriter<char>();
template TBufferWriter<wchar_t>* GetNullWriter<wchar_t>();

}  // namespace xprintf
