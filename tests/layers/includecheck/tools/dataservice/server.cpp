// The codecs are shared; the service library is not: one violation.
#include "data/xgzipcodec.h"
#include "service/client.h"
