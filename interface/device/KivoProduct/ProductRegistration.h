#pragma once

// Registers the models this program serves: each definition joins the product dictionary and
// gets the factory of its model. Called once at start-up, before the first device arrival is
// handled; later calls do nothing.
void registerProducts();
