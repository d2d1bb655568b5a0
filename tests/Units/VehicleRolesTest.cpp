#include "MVehicle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

TEST(VehicleRoles, NamesOfTheStates)
{
    const char* const kNames[] = {"look", "aarole", "aaflakrole", "artilleryrole", "torpedorole", "depthchargerole",
                                  "invalid"};
    for (int i = 0; i < MVehicle::VRS_COUNT; ++i)
        EXPECT_STREQ(MVehicle::VehicleRoleStateNames[i], kNames[i]);
}

TEST(VehicleRoles, GunFunctionsOfEachState)
{
    struct Case { MVehicle::VehicleRoleState state; std::set<int> functions; };
    const Case kCases[] = {
        {MVehicle::VRS_LOOK, {}},
        {MVehicle::VRS_AAROLE, {1, 5, 6}},
        {MVehicle::VRS_AAFLAKROLE, {5, 6}},
        {MVehicle::VRS_ARTILLERYROLE, {2, 3, 4, 6}},
        {MVehicle::VRS_TORPEDOROLE, {7}},
        {MVehicle::VRS_DEPTHCHARGEROLE, {8, 9}},
        {MVehicle::VRS_INVALID, {}},
        {static_cast<MVehicle::VehicleRoleState>(42), {}},
    };
    for (const Case& c : kCases)
        for (int function = -1; function <= 12; ++function)
            EXPECT_EQ(MVehicle::IsFunctionInState(function, c.state), c.functions.count(function) == 1)
                << "state " << c.state << " function " << function;
}

} // namespace
