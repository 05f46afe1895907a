// CalvoraRemote: the editor and librarian of the Calvora units.
#include "CalvoraRemoteApplication.h"

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &CalvoraRemoteApplication::createInstance;
    CalvoraRemoteApplication::setQuitOnTerminationSignals(true);
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
