/*
 * Builds the demo restaurant's rows and pictures and puts them into a CloudDouble. Two tables, the
 * option groups and the categories with their products, are the source: fill turns them into JSON
 * rows and derives ids, sort orders and picture paths from them. productNames and optionPrices
 * read the same tables, so they agree with the rows. menuOf lengthens the menu with numbered
 * copies when more products are asked for. Pictures pass through addMedia, which keeps them for
 * the rest of the run, and indexByProduct is called once the rows are in place.
 */
#include "DemoRestaurant.h"

#include "CloudDouble.h"
#include "DemoPictures.h"
#include "DemoTexts.h"
#include "models/PaymentTypeEnum.h"

#include <QHash>
#include <functional>
#include <map>
#include <vector>

namespace {

using Json = CloudDouble::Json;
using DemoPictures::Food;

// Fixed times go into the rows, so their content does not depend on the clock.
const char* const created = "2026-01-05 09:00:00.000";
const char* const updated = "2026-03-02 08:30:00.000";

// Allergen ids as the kiosk pictures them.
enum Allergen { Lupine, Fish, Gluten, Mustard, Celery, Sulphites, TreeNuts, Peanuts, Soy, Sesame, Milk, Egg, Crustaceans, Molluscs };

// The colour is six hex digits without '#': the row carries it in that form, and colourOf adds the
// sign for drawing.
struct Option {
    const char* name;
    double price;
    const char* colour;
};
// Products refer to a group by its id. An option's id is built from the group's id and the
// option's place in the vector, so reordering the options changes their ids and picture paths.
struct OptionGroup {
    qint64 id;
    const char* name;
    qint64 min;
    qint64 max;
    qint64 maxQuantity;  // of each option
    bool pictures;
    std::vector<Option> options;
};
struct Portion {
    const char* name;
    double price;
};
// groups holds OptionGroup ids in the order the product offers them. The name is a std::string
// because menuOf makes new ones at run time, while the other texts are literals that copies can
// share.
struct Product {
    qint64 id;
    std::string name;
    Food food;
    const char* colour;
    const char* description;
    std::vector<Portion> portions;
    std::vector<qint64> groups;
    std::vector<int> allergens;
};
struct Category {
    qint64 id;
    std::string name;
    Food food;
    const char* colour;
    const char* vatDepartment;
    std::vector<Product> products;
};

// Built on the first call and kept until the program ends, so references to its options stay valid
// while fill draws and writes them.
const std::vector<OptionGroup>& optionGroups() {
    static const std::vector<OptionGroup> groups = {
        {1, "Extras", 0, 4, 2, true,
         {{"Cheddar", 0.80, "F7C531"}, {"Bacon", 1.20, "C0392B"}, {"Jalapeños", 0.60, "4CAF50"}, {"Fried Onions", 0.50, "D4A15A"},
          {"Fried Egg", 1.00, "FFF59D"}}},
        {2, "Sauce", 1, 2, 1, false, {{"Ketchup", 0, "D32F2F"}, {"Mayonnaise", 0, "FFF8E1"}, {"Smoky BBQ", 0, "6D4C41"}, {"Garlic Aioli", 0, "FFF3C4"}}},
        {3, "Cooked", 1, 1, 1, false, {{"Medium", 0, "A1887F"}, {"Well Done", 0, "5D4037"}}},
        {4, "Extra Toppings", 0, 3, 2, true,
         {{"Mozzarella", 1.00, "FFFDE7"}, {"Olives", 0.70, "33691E"}, {"Mushrooms", 0.80, "BCAAA4"}, {"Rocket", 0.60, "689F38"},
          {"Chili Oil", 0.40, "E64A19"}}},
        {5, "Crust", 1, 1, 1, false, {{"Classic", 0, "E0A458"}, {"Thin & Crispy", 0, "F0C27B"}, {"Gluten-free", 1.50, "C5A572"}}},
        {6, "Dressing", 1, 1, 1, false,
         {{"House Vinaigrette", 0, "C5E1A5"}, {"Yoghurt & Mint", 0, "F1F8E9"}, {"Caesar", 0, "FFF8E1"}, {"Sesame Soy", 0, "8D6E63"}}},
        {7, "Add Protein", 0, 1, 1, false, {{"Grilled Chicken", 2.50, "E6B980"}, {"Halloumi", 2.20, "FFF9C4"}, {"Marinated Tofu", 1.80, "FFECB3"}}},
        {8, "Dips", 0, 2, 2, false, {{"Ketchup", 0.60, "D32F2F"}, {"Mayonnaise", 0.60, "FFF8E1"}, {"Cheese Sauce", 0.80, "FFC107"}, {"Sweet Chili", 0.60, "FF7043"}}},
        {9, "Milk", 1, 1, 1, false, {{"Whole Milk", 0, "FFFFFF"}, {"Oat Milk", 0.40, "EFE3C8"}, {"Soy Milk", 0.40, "F5F0E1"}, {"No Milk", 0, "795548"}}},
        {10, "Ice & Lemon", 0, 2, 1, false, {{"Ice", 0, "E1F5FE"}, {"Lemon Slice", 0, "FFEB3B"}}},
        {11, "Flavours", 1, 2, 2, true,
         {{"Vanilla", 0, "FFF3C4"}, {"Chocolate", 0, "6D4C41"}, {"Strawberry", 0, "F48FB1"}, {"Pistachio", 0, "AED581"},
          {"Lemon Sorbet", 0, "FFF176"}}},
        {12, "Topping", 0, 1, 1, false, {{"Whipped Cream", 0.50, "FFFFFF"}, {"Chocolate Sauce", 0.50, "4E342E"}, {"Crushed Hazelnuts", 0.60, "A1887F"}}},
    };
    return groups;
}

// The table holds 31 products, and DemoRestaurant::productCount has to match it, because menuOf
// counts on from that constant: adding or removing a product here means changing both. Category
// ids have to stay below 1001 and product ids below 100000, under the generated ones.
const std::vector<Category>& categories() {
    static const std::vector<Category> list = {
        {1, "Burgers", Food::Burger, "E76F51", "Food",
         {{101, "Classic Burger", Food::Burger, "F7C531", "Beef patty, lettuce, tomato, pickles and our house sauce in a toasted brioche bun.",
           {{"Regular", 8.90}, {"Meal", 12.40}}, {3, 1, 2}, {Gluten, Mustard, Sesame, Egg}},
          {102, "Cheeseburger", Food::Burger, "FFB300", "Beef patty with two slices of melted cheddar, onions and pickles.",
           {{"Regular", 9.50}, {"Meal", 13.00}}, {3, 1, 2}, {Gluten, Sesame, Milk, Egg}},
          {103, "Crispy Chicken Burger", Food::Burger, "FFE082", "Buttermilk fried chicken, slaw and chipotle mayonnaise.",
           {{"Regular", 9.20}, {"Meal", 12.70}}, {1, 2}, {Gluten, Sesame, Egg, Milk}},
          {104, "Veggie Burger", Food::Burger, "AED581", "Black bean and beetroot patty, avocado, rocket and vegan mayonnaise.",
           {{"Regular", 8.70}, {"Meal", 12.20}}, {1, 2}, {Gluten, Celery, Soy, Sesame}},
          {105, "Double Smash Burger", Food::Burger, "FF8F00", "Two smashed beef patties, double cheddar, caramelised onions.",
           {{"Regular", 12.40}, {"Meal", 15.90}}, {3, 1, 2}, {Gluten, Mustard, Sesame, Milk, Egg}}}},
        {2, "Pizza", Food::Pizza, "C8412B", "Food",
         {{201, "Margherita", Food::Pizza, "FFFDE7", "Tomato, fior di latte and fresh basil.", {{"Small 26 cm", 8.50}, {"Medium 30 cm", 10.50}, {"Large 36 cm", 13.50}}, {5, 4}, {Gluten, Milk}},
          {202, "Pepperoni", Food::Pizza, "B71C1C", "Tomato, mozzarella and spicy pepperoni.", {{"Small 26 cm", 9.90}, {"Medium 30 cm", 11.90}, {"Large 36 cm", 14.90}}, {5, 4}, {Gluten, Milk, Mustard}},
          {203, "Funghi", Food::Pizza, "BCAAA4", "Tomato, mozzarella, roasted mushrooms and thyme.", {{"Small 26 cm", 9.50}, {"Medium 30 cm", 11.50}, {"Large 36 cm", 14.50}}, {5, 4}, {Gluten, Milk}},
          {204, "Quattro Formaggi", Food::Pizza, "FFE082", "Mozzarella, gorgonzola, parmesan and taleggio.", {{"Small 26 cm", 10.90}, {"Medium 30 cm", 12.90}, {"Large 36 cm", 15.90}}, {5, 4}, {Gluten, Milk}},
          {205, "Vegetariana", Food::Pizza, "43A047", "Peppers, courgette, red onion, olives and mozzarella.", {{"Small 26 cm", 9.90}, {"Medium 30 cm", 11.90}, {"Large 36 cm", 14.90}}, {5, 4}, {Gluten, Milk, Celery}}}},
        {3, "Salads & Bowls", Food::Bowl, "2A9D8F", "Food",
         {{301, "Caesar Salad", Food::Bowl, "FFFFFF", "Romaine, parmesan, croutons, anchovies and Caesar dressing.", {{"Normal", 8.50}}, {7}, {Fish, Gluten, Milk, Egg}},
          {302, "Greek Salad", Food::Bowl, "1565C0", "Tomato, cucumber, feta, olives, red onion and oregano.", {{"Normal", 7.90}}, {6, 7}, {Milk}},
          {303, "Quinoa Power Bowl", Food::Bowl, "F4A261", "Quinoa, roasted squash, edamame, avocado and seeds.", {{"Normal", 9.40}}, {6, 7}, {Soy, Sesame}},
          {304, "Falafel Bowl", Food::Bowl, "6D4C41", "Falafel, hummus, tabbouleh, pickled cabbage and flatbread.", {{"Normal", 9.10}}, {6, 7}, {Gluten, Sesame}},
          {305, "Salmon Poke Bowl", Food::Bowl, "EF9A9A", "Marinated salmon, sushi rice, mango, cucumber and nori.", {{"Normal", 12.50}}, {6}, {Fish, Soy, Sesame}}}},
        {4, "Sides", Food::Fries, "F4A261", "Food",
         {{401, "Fries", Food::Fries, "D32F2F", "Skin-on fries with sea salt.", {{"Small", 2.90}, {"Large", 3.90}}, {8}, {}},
          {402, "Sweet Potato Fries", Food::Fries, "EF6C00", "Sweet potato fries with smoked paprika.", {{"Small", 3.50}, {"Large", 4.50}}, {8}, {}},
          {403, "Onion Rings", Food::Nuggets, "FFCA28", "Beer-battered onion rings.", {{"Normal", 4.00}}, {}, {Gluten, Milk, Egg}},
          {404, "Chicken Nuggets", Food::Nuggets, "D32F2F", "Crispy chicken breast nuggets.", {{"6 Pieces", 5.50}, {"9 Pieces", 7.50}}, {8}, {Gluten, Egg}},
          {405, "Side Salad", Food::Bowl, "81C784", "Mixed leaves, cherry tomatoes and vinaigrette.", {{"Normal", 3.90}}, {}, {Mustard}}}},
        {5, "Drinks", Food::Drink, "457B9D", "Drinks",
         {{501, "Cola", Food::Drink, "4E2A1E", "Ice-cold cola.", {{"0.33 l", 2.80}, {"0.5 l", 3.60}}, {10}, {}},
          {502, "Cola Zero", Food::Drink, "3E2723", "No sugar, all the taste.", {{"0.33 l", 2.80}, {"0.5 l", 3.60}}, {10}, {}},
          {503, "Homemade Lemonade", Food::Drink, "FFF176", "Pressed lemons, a little cane sugar and mint.", {{"0.4 l", 3.90}}, {10}, {}},
          {504, "Fresh Orange Juice", Food::Drink, "FFA726", "Squeezed to order.", {{"0.3 l", 4.20}}, {}, {}},
          {505, "Sparkling Water", Food::Drink, "B3E5FC", "Mineral water with bubbles.", {{"0.5 l", 2.40}}, {}, {}},
          {506, "Flat White", Food::Coffee, "8D6E63", "Double espresso with velvety milk.", {{"Regular", 3.40}, {"Large", 3.90}}, {9}, {Milk}}}},
        {6, "Desserts", Food::Cake, "9C6644", "Food",
         {{601, "Chocolate Brownie", Food::Cake, "4E342E", "Warm, fudgy and full of dark chocolate.", {{"Normal", 4.50}}, {12}, {Gluten, TreeNuts, Milk, Egg}},
          {602, "New York Cheesecake", Food::Cake, "FFF8E1", "Baked vanilla cheesecake with berry compote.", {{"Normal", 4.90}}, {}, {Gluten, Milk, Egg}},
          {603, "Pistachio Baklava", Food::Cake, "9CCC65", "Layers of filo, pistachios and syrup.", {{"Normal", 5.20}}, {}, {Gluten, TreeNuts, Milk}},
          {604, "Ice Cream Cup", Food::IceCream, "F48FB1", "Gelato from the harbour creamery.", {{"Two Scoops", 3.80}, {"Three Scoops", 4.90}}, {11, 12}, {Milk}},
          {605, "Fortune Cookie", Food::Cookie, "E0A458", "A little luck with every order.", {{"Normal", 1.13}}, {}, {Gluten}}}},
    };
    return list;
}

std::string numbered(const std::string& name, int number) { return QStringLiteral("%1 %2").arg(QString::fromStdString(name)).arg(number).toStdString(); }

// The restaurant's categories, then, for a larger menu, categories of 60 products numbered
// after the restaurant's own, in turn, until the menu holds `products`.
std::vector<Category> menuOf(int products) {
    std::vector<Category> menu = categories();
    // Pointers into the product vectors of menu. They survive the push_back below because a
    // growing menu moves its categories, and a moved vector keeps its elements where they are. A
    // Category that could only be copied would leave them dangling.
    std::vector<const Product*> originals;
    for (const Category& category : menu)
        for (const Product& product : category.products) originals.push_back(&product);
    constexpr int perCategory = 60;
    int count = DemoRestaurant::productCount;
    // With 31 products of its own and 100 asked for, round 1 adds 60 and round 2 the last 9. A
    // count at or under the restaurant's own skips the loop, and the menu comes back whole, not
    // shortened.
    for (int round = 1; count < products; ++round) {
        // The index wraps over the restaurant's own categories, which stay at the front of menu.
        // The reference is good until the push_back at the end of the round, which may move the
        // categories.
        const Category& model = menu.at(std::size_t(round - 1) % categories().size());
        // Round 1 gives id 1001 and "Burgers 2", round 2 gives 1002 and "Pizza 3".
        Category more{1000 + round, numbered(model.name, round + 1), model.food, model.colour, model.vatDepartment, {}};
        for (int i = 0; i < perCategory && count < products; ++i, ++count) {
            // Products run on through the originals whatever the category's model is, so "Burgers
            // 2" starts with a burger and goes on to pizzas. At count 31 the index wraps to the
            // first original, which becomes "Classic Burger 32" with id 100031.
            Product product = *originals.at(std::size_t(count) % originals.size());
            product.id = 100000 + count;
            product.name = numbered(product.name, count + 1);
            more.products.push_back(std::move(product));
        }
        menu.push_back(std::move(more));
    }
    return menu;
}

QColor colourOf(const char* hex) { return QColor(QLatin1Char('#') + QLatin1String(hex)); }

// The ids are the enumerators' values, so their order in Allergen matters: Gluten, Mustard, Sesame
// and Egg give "2,3,9,11". An empty list gives an empty string.
std::string allergenText(const std::vector<int>& allergens) {
    std::string text;
    for (int id : allergens) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

// Gives, for example, "products/101.png". The same string goes into the row and serves as the
// media key, which ties the two together.
std::string picturePath(const char* folder, qint64 id) { return std::string(folder) + "/" + std::to_string(id) + ".png"; }

// Drawing the pictures takes a while: each is drawn once in a run, and every fill shares it.
void addMedia(CloudDouble& cloud, const std::string& path, const std::function<QByteArray()>& draw) {
    // Keyed by path alone: a path already drawn gives its earlier bytes again, so a different
    // picture needs a different path. The cache is shared by all CloudDoubles and has no lock, so
    // fills must not run in parallel.
    static QHash<QString, QByteArray> drawn;
    const QString key = QString::fromStdString(path);
    auto it = drawn.find(key);
    // draw runs here or not at all and is not kept, so callers can capture their loop variables by
    // reference.
    if (it == drawn.end()) it = drawn.insert(key, draw());
    cloud.mediaFiles.insert(key, *it);
}

// velmoId goes in twice, as text under "velmoId" and as a number under "paymentType", while typeId
// comes from the enum. The one name serves as both name and displayName.
Json paymentType(const QString& name, PaymentTypeEnum kind, qint64 velmoId, qint64 accountId) {
    return Json{{"name", name.toStdString()},       {"velmoId", std::to_string(velmoId)}, {"typeId", PaymentTypeEnums::typeIdOf(kind)},
                {"displayName", name.toStdString()}, {"customData", Json::object()},     {"createdAt", created},
                {"masterUserId", accountId},         {"updatedAt", updated},             {"paymentType", velmoId}};
}

}  // namespace

namespace DemoRestaurant {

// Names come category by category, in the order in which fill writes the products for the same
// menu size.
QStringList productNames(int products) {
    QStringList names;
    for (const Category& category : menuOf(products))
        for (const Product& product : category.products) names << QString::fromStdString(product.name);
    return names;
}

// Prices are keyed by group first because option names repeat: Ketchup is free in Sauce but costs
// 0.60 in Dips. QMap sorts its keys, so the order of the table is not kept.
QMap<QString, QMap<QString, double>> optionPrices() {
    QMap<QString, QMap<QString, double>> prices;
    for (const OptionGroup& group : optionGroups())
        for (const Option& option : group.options) prices[QString::fromUtf8(group.name)].insert(QString::fromUtf8(option.name), option.price);
    return prices;
}

void fill(CloudDouble& cloud, int menuSize) {
    // Copied into the rows from here on, so the cloud's accountId has to be set before the fill.
    const qint64 account = cloud.accountId;
    // Pictures of an earlier, larger menu would otherwise stay behind. addMedia still has the
    // bytes it drew, so filling again does not draw them anew.
    cloud.mediaFiles.clear();
    cloud.masterUsers = Json::array({Json{{"id", account}, {"email", accountEmail.toStdString()}, {"createdAt", created}, {"updatedAt", updated}}});
    // The logo path here and the background path in the theme are the keys that addMedia uses
    // below, so the strings have to match exactly.
    cloud.settings = Json::array({Json{{"categoryPosition", 1}, {"createdAt", created}, {"font", "Inter"}, {"id", 1}, {"idleTimer", 2},
                                       {"logo", "brand/logo.png"}, {"vatStatus", "Included"}, {"showVat", true}, {"showVatDepartment", false},
                                       {"masterUserId", account}, {"restaurantName", restaurantName.toStdString()}, {"updatedAt", updated},
                                       {"currencyPosition", 1}, {"currency", "€"}, {"sendReceipt", false}, {"kioskOrderTagGroups", 1}}});
    cloud.themes = Json::array({Json{{"backgroundImage", "theme/background.png"}, {"backgroundColor", "F6F1EB"}, {"backgroundType", 1},
                                     {"bannerHeight", nullptr}, {"id", 1}, {"masterUserId", account}, {"transparency", 35},
                                     {"navigationPosition", 0}, {"navigationHeight", 80}, {"sliderBackgroundColor", "FFFFFF"},
                                     {"sliderProductRowCount", 2}, {"sliderTextColor", "2B2B2B"}, {"textColor", "2B2B2B"}, {"titleHeight", 60}}});
    addMedia(cloud, "brand/logo.png", [] { return DemoPictures::logo(restaurantName, colourOf("E76F51")); });
    addMedia(cloud, "theme/background.png", [] { return DemoPictures::background(QSize(1280, 1280), colourOf("F6F1EB")); });

    // Option groups, linked to every product that offers them.
    cloud.tagGroupMaps = Json::array();
    // Finished group rows by id, tags included, to be copied into the link of each product that
    // offers them.
    std::map<qint64, Json> groups;
    for (const OptionGroup& group : optionGroups()) {
        Json tags = Json::array();
        qint64 order = 1;
        for (const Option& option : group.options) {
            // Cheddar, first in group 1, gets 101, and Lemon Sorbet, fifth in group 11, gets 1105.
            // From its 101st option on, a group would run into the ids of the next one.
            const qint64 id = group.id * 100 + order;
            const std::string picture = group.pictures ? picturePath("options", id) : std::string();
            // A group without pictures draws nothing here and writes null as displayPicture.
            if (group.pictures) addMedia(cloud, picture, [&option] { return DemoPictures::swatch(colourOf(option.colour)); });
            tags.push_back(Json{{"id", id}, {"displayName", option.name}, {"color", option.colour}, {"createdAt", created},
                                {"description", nullptr}, {"displayPicture", group.pictures ? Json(picture) : Json(nullptr)},
                                {"maxQuantity", group.maxQuantity}, {"price", option.price}, {"rate", nullptr}, {"velmoId", 30000 + id},
                                {"velmoName", option.name}, {"tagGroupId", group.id}, {"sortOrder", order}, {"updatedAt", updated}});
            ++order;
        }
        // sortOrder is 0 because a group's place differs from product to product; it is set on
        // each copy below.
        groups[group.id] = Json{{"velmoName", group.name}, {"displayName", group.name}, {"id", group.id}, {"showOpened", true},
                                {"sortOrder", 0}, {"velmoId", 20000 + group.id}, {"min", group.min}, {"tagPictures", group.pictures},
                                {"updatedAt", updated}, {"max", group.max}, {"hidden", false}, {"createdAt", created},
                                {"color", "2A9D8F"}, {"Tags", tags}};
    }

    cloud.categories = Json::array();
    cloud.portions = Json::array();
    qint64 categoryOrder = 1;
    // The returned menu lives until the loop ends, so the references into it hold throughout the
    // body.
    for (const Category& category : menuOf(menuSize)) {
        const std::string categoryPicture = picturePath("categories", category.id);
        addMedia(cloud, categoryPicture, [&category] { return DemoPictures::food(category.food, colourOf(category.colour), quint32(category.id)); });
        Json products = Json::array();
        qint64 productOrder = 1;
        for (const Product& product : category.products) {
            const std::string picture = picturePath("products", product.id);
            // With the id as seed, the small details vary between products but stay the same from
            // run to run.
            addMedia(cloud, picture, [&product] { return DemoPictures::food(product.food, colourOf(product.colour), quint32(product.id)); });
            products.push_back(Json{{"velmoName", product.name}, {"displayName", product.name}, {"categoryId", category.id},
                                    {"id", product.id}, {"displayPicture", picture},
                                    {"desc", std::string("<p>") + product.description + "</p>"}, {"updatedAt", updated},
                                    {"sortOrder", productOrder++}, {"velmoId", 10000 + product.id}, {"masterUserId", account},
                                    {"allergens", allergenText(product.allergens)}, {"isActive", true}});
            qint64 portionOrder = 1;
            for (const Portion& portion : product.portions) {
                // Margherita is 201, so its Medium portion is 2012. The factor leaves room for ten
                // portions: an eleventh would be 2021, the id of the first portion of product 202.
                const qint64 id = product.id * 10 + portionOrder;
                cloud.portions.push_back(Json{{"createdAt", created}, {"displayName", portion.name}, {"id", id}, {"masterUserId", account},
                                              {"price", portion.price}, {"productId", product.id}, {"velmoId", 40000 + id},
                                              {"velmoName", portion.name}, {"updatedAt", updated}, {"sortOrder", portionOrder}});
                ++portionOrder;
            }
            qint64 groupOrder = 1;
            for (qint64 groupId : product.groups) {
                // A copy, since sortOrder is set per product: Extras comes second on the Classic
                // Burger, whose groups are 3, 1, 2, but first on the Veggie Burger. at() throws if
                // a product names a group that optionGroups does not have.
                Json group = groups.at(groupId);
                group["sortOrder"] = groupOrder;
                // Built like the portion ids, so the numbers overlap: a link 1011 and a portion
                // 1011 both exist, in separate tables.
                const qint64 link = product.id * 10 + groupOrder;
                cloud.tagGroupMaps.push_back(Json{{"tagGroupId", groupId}, {"id", link}, {"productId", product.id}, {"userRoleId", nullptr},
                                                  {"ticketTypeId", nullptr}, {"updatedAt", updated}, {"terminalId", nullptr},
                                                  {"velmoId", 50000 + link}, {"portionName", nullptr}, {"groupCodeName", group["velmoName"]},
                                                  {"departmentId", nullptr}, {"createdAt", created}, {"categoryId", category.id},
                                                  {"TagGroup", group}});
                ++groupOrder;
            }
        }
        // The category goes in after its products because the row takes a copy of the finished
        // array; products added later would not reach it.
        cloud.categories.push_back(Json{{"id", category.id}, {"velmoName", category.name}, {"displayName", category.name},
                                        {"groupCodeName", category.name}, {"sortOrder", categoryOrder++}, {"updatedAt", updated},
                                        {"velmoId", 1000 + category.id}, {"parentId", nullptr}, {"masterUserId", account},
                                        {"isActive", true}, {"displayPicture", categoryPicture}, {"createdAt", created},
                                        {"vatDepartment", category.vatDepartment}, {"Products", products}});
    }

    // The enrolment template below names its default payment type through the same cashPaymentType
    // constant, so the two stay in step when the name changes.
    cloud.paymentTypes = Json::array({paymentType(cashPaymentType, PaymentTypeEnum::cash, 1, account),
                                      paymentType(cardPaymentType, PaymentTypeEnum::ingenico, 2, account)});
    // The payment types of each enrolled kiosk are added as it enrols (see DemoCloud).
    cloud.kioskPaymentTypes = Json::array();
    // defaultDeliveryType holds a value from deliveryTypes, "Dine In", and not the name "Eat Here"
    // that goes with it. The printer settings point at the local machine, where DemoReceiptPrinter
    // listens.
    cloud.enrolmentTemplate = Json{{"displayName", "Kiosk 1"},
                                   {"isActive", true},
                                   {"kioskPassword", staffPin.toStdString()},
                                   {"startText", "Tap to order"},
                                   {"showDeliveryTypes", true},
                                   {"deliveryTypes", Json::array({Json{{"name", "Eat Here"}, {"value", "Dine In"}},
                                                                  Json{{"name", "Take Away"}, {"value", "Take Away"}}})},
                                   {"defaultDeliveryType", "Dine In"},
                                   {"currency", "EUR"},
                                   {"showPaymentTypes", true},
                                   {"defaultPaymentType", cashPaymentType.toStdString()},
                                   {"printReceipt", true},
                                   {"printerType", "network"},
                                   {"printerIPAddress", "127.0.0.1"},
                                   {"confirmation", false},
                                   {"createdAt", created},
                                   {"updatedAt", updated}};

    // file is both the filename in the row and the media key. The headline, the second line and
    // the ground colour end up in the picture alone, so changing them leaves the row as it is.
    struct Advert {
        qint64 id;
        const char* file;
        Food food;
        const char* ground;
        const char* headline;
        const char* line;
        QSize size;
        qint64 section;
    };
    // The four large pictures, two landscape and two portrait, are in section 0, and the low 1600
    // by 260 banner is in section 1.
    const Advert adverts[] = {
        {71, "ads/burgers-landscape.png", Food::Burger, "E76F51", "Fresh burgers, made to order", "Tap the screen to start your order", {1600, 900}, 0},
        {72, "ads/pizza-landscape.png", Food::Pizza, "2A9D8F", "Stone-baked pizza", "Three sizes, your toppings", {1600, 900}, 0},
        {73, "ads/burgers-portrait.png", Food::Burger, "E76F51", "Fresh burgers, made to order", "Tap the screen to start your order", {900, 1600}, 0},
        {74, "ads/desserts-portrait.png", Food::IceCream, "9C6644", "Save room for dessert", "Gelato, baklava and more", {900, 1600}, 0},
        {75, "ads/lemonade-banner.png", Food::Drink, "457B9D", "Homemade lemonade", "Pressed every morning", {1600, 260}, 1},
    };
    cloud.ads = Json::array();
    for (const Advert& ad : adverts) {
        addMedia(cloud, ad.file, [&ad] {
            return DemoPictures::advert(ad.food, colourOf(ad.ground), QString::fromUtf8(ad.headline), QString::fromUtf8(ad.line), ad.size);
        });
        cloud.ads.push_back(Json{{"createdAt", created}, {"filename", ad.file}, {"id", ad.id}, {"kioskTablet", 0},
                                 {"masterUserId", account}, {"section", ad.section}});
    }

    // languageId and the nested Language in customerLanguages repeat these ids and codes, so they
    // have to change together.
    cloud.languages = Json::array({Json{{"id", 1}, {"languagecode", "en"}, {"languageflag", "en.png"}, {"name", "English"}},
                                   Json{{"id", 2}, {"languagecode", "tr"}, {"languageflag", "tr.png"}, {"name", "Türkçe"}}});
    // strings holds the texts as JSON dumped to a string, not as a nested object, so a reader has
    // to parse it separately.
    cloud.customerLanguages = Json::array(
        {Json{{"id", 1}, {"languageId", 1}, {"masterUserId", account}, {"strings", DemoTexts::english().dump()},
              {"Language", Json{{"id", 1}, {"languagecode", "en"}, {"languageflag", "en.png"}}}},
         Json{{"id", 2}, {"languageId", 2}, {"masterUserId", account}, {"strings", DemoTexts::turkish().dump()},
              {"Language", Json{{"id", 2}, {"languagecode", "tr"}, {"languageflag", "tr.png"}}}}});
    // Comes last, after the portions, group links and categories have been written.
    cloud.indexByProduct();
}

}  // namespace DemoRestaurant
