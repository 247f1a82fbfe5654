#pragma once
// The pattern editor's test bench: a fake of the console's context over
// show objects the test builds (an effect numbered 5), and a queue that
// keeps every command list the control queues, rendered as text:
// "<reset>", "<key 38 mode 5>", or the command text itself.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Cia/ConsolePatternEditorContextC.h"
#include "Console/Displays/Cia/IPatternEditorContextC.h"
#include "Console/Displays/Cia/QPatternEditorControl.h"
#include "Controls/IControlCommandQueueC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "Text/CommandKeywords.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One mouse event of the left button at the point, delivered at once.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

class FakePatternContextC : public IPatternEditorContextC {
public:
    TrackedMutexC* Lock() override { return &lock; }
    bool HasContext() override { return true; }
    EffectC* CurrentEffect() override { return hasEffect ? &effect : nullptr; }
    TObjectId CurrentTarget() override { return TObjectId(effect.GetNumber(), -1.0, currentStep); }
    PatternSelectionC SelectedSteps() override { return steps; }
    PatternSelectionC SelectedActions() override { return actions; }
    int CurrentAttribute() override { return attribute; }
    int ContextMode() override { return mode; }
    bool TargetListIsEmpty() override { return true; }
    std::string TargetCommandText(const TObjectId& identity, bool, int maxLength) override
    {
        std::string text = header.empty() ? "Effect 5 / " + std::to_string(int(identity.part)) + " " : header;
        return text.substr(0, std::size_t(maxLength));
    }
    QString ParameterName(int type) override
    {
        const auto found = parameterNames.find(type);
        return found == parameterNames.end() ? QString() : found->second;
    }
    // Named as the console's context names them, without a show to take
    // labels from.
    QString ReferenceName(const StepPointC& action) override
    {
        return ConsolePatternEditorContextC::ActionReferenceName(action, nullptr, SourceNameStyle::ShortName);
    }
    void RefreshLiveEffect(EffectC* refreshed) override { liveRefreshes.push_back(refreshed); }
    void SendEffectStep(int effectNumber, int stepNumber) override { sentSteps.push_back({effectNumber, stepNumber}); }

    TrackedMutexC lock{"FakePatternContext"};
    EffectC effect;
    bool hasEffect = true;
    double currentStep = 1.0;
    PatternSelectionC steps;
    PatternSelectionC actions;
    int attribute = -1;
    int mode = TARGET_EFFECT;
    std::string header;
    std::map<int, QString> parameterNames{{1, QStringLiteral("Intensity")}, {2, QStringLiteral("Pan_Fine")}};
    std::vector<EffectC*> liveRefreshes;
    std::vector<std::pair<int, int>> sentSteps;
};

class RecordingQueueC : public IControlCommandQueueC {
public:
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        std::string text;
        for (const ControlCommandListC::ItemC& item : items.Items()) {
            if (item.kind == ControlCommandListC::ItemKind::Key) {
                text += item.number == QPatternEditorControl::KEY_RESET_COMMAND
                            ? std::string("<reset>")
                            : "<key " + std::to_string(item.number) + " mode " + std::to_string(options.executionMode) + ">";
            } else {
                text += item.text;
            }
        }
        EXPECT_EQ(options.source, QPatternEditorControl::QUEUE_SOURCE);
        EXPECT_EQ(options.user, -1);
        queued.push_back(text);
    }
    std::vector<std::string> queued;
};

class PatternEditorTest : public ::testing::Test {
protected:
    // Effect 5 as the show stores it (effect numbers are scaled by 10000).
    static constexpr double kEffectFive = 50000.0;

    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        context.effect.SetNumber(kEffectFive);
    }

    // A shown control of the size on the fake's effect, refreshed once.
    QPatternEditorControl& MakeControl(int width, int height)
    {
        PatternEditorServicesC services;
        services.context = &context;
        services.commands = &queue;
        control = std::make_unique<QPatternEditorControl>(nullptr, services);
        control->resize(width, height);
        control->show();
        control->DoRefresh();
        queue.queued.clear();
        return *control;
    }

    // A step-based effect of count steps.
    void MakeStepEffect(int count)
    {
        context.effect.SetType(EffectC::TYPE_STEP_BASED);
        for (int n = 1; n <= count; ++n)
            context.effect.FindOrCreateStep(n, true, false);
    }

    // Step 1 with a pattern of the dimensions, relative or absolute, and its
    // actions' (value 0, in time) pairs.
    StepListC& MakePattern(int dimensions, bool relative, const std::vector<std::pair<double, double>>& actions)
    {
        EffectStepC* step = context.effect.FindOrCreateStep(1, true, false);
        StepListC& pattern = step->Pattern();
        pattern.ClearPoints();
        pattern.SetRelative(relative);
        pattern.SetDimensionCount(dimensions);
        int number = 1;
        for (const auto& [value, time] : actions) {
            StepPointC* action = pattern.FindOrCreate(number++, true, false);
            action->SetCoordinate(0, value);
            action->SetInTime(time);
            action->SetDwellTime(0.0);
        }
        pattern.TotalTime();
        return pattern;
    }

    std::string Keyword(CommandKeywordId id) const { return CommandKeyword(id); }

    FakePatternContextC context;
    RecordingQueueC queue;
    std::unique_ptr<QPatternEditorControl> control;
};
