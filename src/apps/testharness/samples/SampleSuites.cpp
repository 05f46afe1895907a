// The sample suites of the harness programs, created here in the order the runners list them.
#include "FailureSamples.h"
#include "PassingSamples.h"

namespace
{
samples::ArithmeticSamples arithmeticSamples;
samples::StandardOutputSamples standardOutputSamples;
samples::FailureSamples failureSamples;
samples::QuotedNameSamples quotedNameSamples;
} // namespace
