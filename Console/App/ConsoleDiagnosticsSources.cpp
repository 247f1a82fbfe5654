/*
 * Builds the set of sources from which the diagnostics tab reads the running console. Apart from
 * the log and timing pointers, the sources are callbacks that capture nothing and find their
 * object anew at each call, so the set can be made before the context wrapper or input processor
 * exists and stays usable after they go. A missing object gives zero, null, false or a default
 * record, and the log writer then drops its line.
 */
#include "Console/App/ConsoleDiagnosticsSources.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/TimeInformation.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"

DiagnosticsSourcesC ConsoleDiagnosticsSources()
{
    DiagnosticsSourcesC sources;
    // These two pointers are taken once, when the set is built, unlike the callbacks below. A
    // message log created later is not picked up by a set that already exists.
    sources.log = MessageLogWrapper::Existing();
    sources.timing = TimeInformation::Instance();
    // The processor keeps no command number: the record's user stands there,
    // and the last key text is the value.
    sources.lastCommand = [] {
        // Without an input processor this record goes back with its default values.
        DiagnosticsCommandC record;
        if (const ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing()) {
            record.text = QString::fromStdString(processor->GetLastCommandText());
            record.number = processor->GetLastUser();
            record.source = processor->GetLastSource();
            record.value = QString::fromStdString(processor->GetLastKeyText());
        }
        return record;
    };
    sources.lastEvent = [] {
        DiagnosticsEventC event;
        // The event is copied field by field, so the tab's record does not refer to the pump's own
        // event, which may change later.
        const auto& last = TessaryWrapperC::Instance()->GetLastEvent();
        event.location = last.location;
        event.deviceKind = last.deviceKind;
        event.eventKind = last.eventKind;
        event.code = last.code;
        event.value = last.value;
        return event;
    };
    sources.parameterCount = [] {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        const IPatchManagerC* manager = wrapper != nullptr ? wrapper->GetPatchManager() : nullptr;
        return manager != nullptr ? manager->getParameterCount() : 0;
    };
    sources.updateRate = [] {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        const IPatchManagerC* manager = wrapper != nullptr ? wrapper->GetPatchManager() : nullptr;
        return manager != nullptr ? static_cast<int>(manager->getUpdateRate()) : 0;
    };
    sources.advanceMs = [] {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        return wrapper != nullptr ? wrapper->TickDuration() : 0;
    };
    sources.ownTickTime = [] {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        return wrapper != nullptr ? wrapper->LastTickTime() : 0U;
    };
    sources.masterTickTime = [] {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        return wrapper != nullptr ? wrapper->MasterTickTime() : 0U;
    };
    sources.multiConsole = []() -> IMultiConsoleC* {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        return wrapper != nullptr ? wrapper->GetMultiConsole() : nullptr;
    };
    sources.framework = []() -> IBrenixACNFrameworkC* {
        const ContextWrapperC* wrapper = ContextWrapperC::Existing();
        return wrapper != nullptr ? wrapper->GetFramework() : nullptr;
    };
    sources.backlog = [](unsigned& current, unsigned& peak) {
        ContextWrapperC* wrapper = ContextWrapperC::Existing();
        // On false, current and peak are left untouched, so the caller must test the result before
        // using them. On true both have been set.
        if (wrapper == nullptr)
            return false;
        current = static_cast<unsigned>(wrapper->QueuedCommandCount());
        peak = static_cast<unsigned>(wrapper->PeakQueuedCommandCount());
        return true;
    };
    sources.writeLog = [](const QString& line) {
        if (ContextWrapperC* wrapper = ContextWrapperC::Existing())
            wrapper->LogMessage(line.toUtf8().constData());
    };
    return sources;
}
