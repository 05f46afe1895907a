#pragma once

// The unit window's mode pages on the model of a strict simulated unit, with the repository's
// pictures and messages: the unit on the bus, its session, the navigation the window would
// give, and the feature file's "FlightCasePosition".
#include "TabNavigation.h"

#include "GuiTestSupport.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/FeatureFlagChecker.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "panelrig/PanelRig.h"
#include "remote/UnitSession.h"
#include "support/LogCapture.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace modepagetest
{
// Where a child shows in the page, its transform applied, to the nearest pixel.
inline juce::Rectangle<int> shownBounds(const juce::Component& page, const juce::Component& child)
{
    return page.getLocalArea(&child, child.getLocalBounds().toFloat()).toNearestInt();
}

class ModePageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        activeMenu.setValue(0);
    }
    void TearDown() override
    {
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    void plug(int type, const std::string& serial = "PAGE0001")
    {
        rig = std::make_unique<sim::PanelRig>(serial, type);
        ASSERT_TRUE(rig->isReady());
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
    }

    // The session's store step over a unit holding the cabinets (slots in order), every one
    // of them ready and recorded with two microphones: the cabinet handler exists afterwards.
    void connectCabinets(const juce::StringArray& names)
    {
        auto& library = session->getCabinetLibrary();
        ecosystem::DefaultCabinetLibrary::UnitCabinetList list;
        std::vector<calvora::protocol::CabinetEntry> bank;
        for (int slot = 0; slot < names.size(); ++slot)
        {
            list.push_back({names[slot], {&dynamic, &condenser}});
            calvora::protocol::CabinetEntry entry;
            entry.slot = slot;
            entry.name = names[slot];
            bank.push_back(entry);
        }
        library.setUnitCabinets(list);
        for (auto* cabinet : library.getCabinets())
            cabinet->status.setValue(ecosystem::Cabinet::Ready);
        rig->getModel()->getCalvora().getCabinetBankManager().setBank(bank);
        session->connectStore();
        ASSERT_NE(session->getCabinetHandler(), nullptr);
    }

    // The feature file holding "FlightCasePosition" with the value (none for an empty one).
    void setFlightCasePosition(const juce::String& value)
    {
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        const auto text = value.isEmpty()
                              ? juce::String("<features/>")
                              : "<features><feature name='FlightCasePosition'>" + value + "</feature></features>";
        ASSERT_TRUE(checker->loadFromText(text)) << checker->getLastError();
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           checker.release(), true);
    }

    model::NumericalParameter<int>& param(const juce::String& path) const
    {
        auto* p = session->getRoot()->getParameterAs<model::NumericalParameter<int>>(path);
        if (p == nullptr)
            throw std::runtime_error(("no parameter " + path).toStdString());
        return *p;
    }

    // With VQ_SCREENSHOT_DIR set, the component as drawn, at half its size, goes to NAME.png there
    // for people to look at.
    static void keep(juce::Component& component, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
        if (folder.isEmpty())
            return;
        const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 0.5f);
        const auto file = juce::File(folder).getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }

    vq::TabNavigation navigation() const { return vq::TabNavigation(activeMenu, tabs); }

    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    sim::BusScope bus;
    ecosystem::Microphone dynamic{1, "D7", "Dyn 7", ecosystem::Microphone::Type(0)};
    ecosystem::Microphone condenser{2, "K9", "Cond 9", ecosystem::Microphone::Type(1)};
    std::unique_ptr<sim::PanelRig> rig;
    std::unique_ptr<remote::UnitSession> session;
    mutable model::NumericalParameter<int> activeMenu{"active-menu", "int", {}};
    std::vector<vq::TabNavigation::Tab> tabs{{0, "Arcade", ""}, {1, "Simulation", ""}, {2, "User IR", ""},
                                             {3, "Memory", ""}, {4, "Presets", ""},    {5, "IR Manager", ""}};
};
} // namespace modepagetest
