// A text with a character that code page 866 lacks must not compile.
#include "platform/cp866.hpp"

using namespace pl;
auto const kPrice = "10 €"_cp866;
