/*
 * Builds the two key-to-text objects that serve as the demo's customer languages. English starts
 * from the whole CurrentLanguageTexts catalogue and then has a short override table written over
 * it, while Turkish comes from its own table alone. Both tables are constant lists of pairs, and
 * each call builds a new Json object from them, so the functions need no set order. Nothing but
 * the key's spelling ties a text in one language to its counterpart in the other.
 */
#include "DemoTexts.h"

#include "models/CurrentLanguageModel.h"

#include <utility>

namespace {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// Where the catalogue's own English reads like a placeholder, the demo restaurant says it better.
const Pairs englishOverrides = {
    {"orderSentSuccess", "Thank you!"},
    {"orderSentInfoMessage", "Your order is on its way to the kitchen."},
    {"successfull", "Payment approved"},
    {"paymentUnsuccessfull", "Payment declined"},
    {"howReceiveOrder", "How would you like to receive your order?"},
};

// Unlike the English set, this one has no catalogue beneath it: a key left out here is absent from
// turkish(). Keys are kept letter for letter, odd spellings such as "successfull" included,
// because a corrected key would be a different entry. Tokens such as {groupName}, {qty} and #t are
// plain characters at this point, so a translation has to carry them unchanged. The five keys of
// englishOverrides appear here too with the friendlier sense ("Payment declined" is "Ödeme
// reddedildi"), so a change of meaning there needs one here.
const Pairs turkishTexts = {
    {"messageServerAddress", "Mesaj Sunucusu Adresi"},
    {"port", "Port"},
    {"serialNo", "Seri No"},
    {"velmoPosUsername", "Velmo Pos Kullanıcı Adı"},
    {"velmoPosPassword", "Velmo Pos Şifresi"},
    {"velmoPosApplication", "Velmo Pos Uygulaması"},
    {"ticketType", "Adisyon Türü"},
    {"department", "Departman"},
    {"terminalName", "Terminal Adı"},
    {"okText", "Tamam"},
    {"totalAmount", "Toplam Tutar"},
    {"orderSentSuccess", "Teşekkürler!"},
    {"orderSentInfoMessage", "Siparişiniz mutfağa iletildi."},
    {"queryingDeviceRegistration", "Cihaz kaydı sorgulanıyor"},
    {"gettingDeviceSettings", "Cihaz ayarları alınıyor"},
    {"deviceSettingsChecking", "Cihaz ayarları kontrol ediliyor"},
    {"gettingHomeAdsSettings", "Reklam ayarları alınıyor"},
    {"gettingCategoriesAndProducts", "Kategoriler ve ürünler alınıyor"},
    {"downloadingHomeAdsMedia", "Reklam görselleri indiriliyor"},
    {"downloadingCategoriesAndProductsMedia", "Kategori ve ürün görselleri indiriliyor"},
    {"gettingCredentials", "Kimlik bilgileri alınıyor"},
    {"updatingDatabase", "Veritabanı güncelleniyor"},
    {"almostDone", "Neredeyse bitti"},
    {"settings", "Ayarlar"},
    {"update", "Güncelle"},
    {"somethingWentWrong", "Bir şeyler ters gitti"},
    {"orders", "Siparişler"},
    {"save", "Kaydet"},
    {"demoMenu", "Demo Menü"},
    {"licenseEmail", "Lisans E-postası"},
    {"logService", "Kayıt Servisi"},
    {"clearLocalData", "Yerel Verileri Temizle"},
    {"downloadSettings", "Ayarları Web'den İndir"},
    {"velmoPOSKioskApp", "VelmoPOS Plomet Uygulaması"},
    {"version", "Sürüm"},
    {"checkUpdates", "Güncellemeleri Denetle"},
    {"closeApp", "Uygulamayı Kapat"},
    {"doYouWantToContinue", "Uygulama kapatılacak. Devam etmek istiyor musunuz?"},
    {"cancel", "İptal"},
    {"add", "Ekle"},
    {"portions", "Porsiyonlar"},
    {"max", "En fazla"},
    {"terminalOffline", "Terminal Çevrimdışı"},
    {"unknown", "Bilinmiyor"},
    {"grandTotal", "Genel Toplam"},
    {"tax", "KDV"},
    {"quantity", "Adet"},
    {"deliveryType", "Teslimat Türü"},
    {"paymentType", "Ödeme Türü"},
    {"backToProductList", "Ürün Listesine Dön"},
    {"areYouSure", "Emin misiniz?"},
    {"pay", "Öde"},
    {"licenseEmailNotFound", "Lisans e-postası bulunamadı"},
    {"areYouSureCloseWindow", "Bu pencereyi kapatmak istediğinizden emin misiniz?"},
    {"yes", "Evet"},
    {"no", "Hayır"},
    {"selectPaymentType", "Ödeme Türünü Seçin"},
    {"orderNumber", "Sipariş Numarası"},
    {"readingCreditCard", "Kart okunuyor"},
    {"yourPaymentReceived", "Ödemeniz başarıyla alındı"},
    {"terminalInformationNotFound", "Terminal bilgisi bulunamadı"},
    {"terminalNotResponding", "Terminal yanıt vermiyor"},
    {"gettingPaymentTypes", "Ödeme türleri alınıyor"},
    {"gettingLanguages", "Diller alınıyor"},
    {"timedOut", "Zaman aşımı, lütfen daha sonra tekrar deneyin."},
    {"connectionProblem", "Bağlantı sorunu, lütfen daha sonra tekrar deneyin"},
    {"tryAgain", "Bir sorun oluştu, lütfen daha sonra tekrar deneyin."},
    {"dineIn", "Burada Ye"},
    {"takeAway", "Paket Al"},
    {"changeDeliveryTyoe", "Teslimat Türünü Değiştir"},
    {"changePaymentType", "Ödeme Türünü Değiştir"},
    {"saved", "Kaydedildi"},
    {"successfullySaved", "Başarıyla kaydedildi"},
    {"continue", "Devam"},
    {"sessionEnding", "Oturum sona eriyor\nSepetin tamamı boşaltılacak."},
    {"pleaseTryAgain", "Lütfen tekrar deneyin"},
    {"productWillBeDeleted", "Ürün silinecek"},
    {"sureDeleteProduct", "Ürünü silmek istediğinizden emin misiniz?"},
    {"howReceiveOrder", "Siparişinizi nasıl almak istersiniz?"},
    {"plometWork", "Plomet yalnızca 7 inç ve üzeri tabletlerde çalışır."},
    {"addedToBasket", "Sepete eklendi"},
    {"gettigPortionsAndOrderTags", "Porsiyonlar ve seçenekler alınıyor"},
    {"min", "en az"},
    {"inProgress", "İşleniyor"},
    {"attention", "Dikkat!"},
    {"error", "Hata!"},
    {"loading", "Yükleniyor"},
    {"successfull", "Ödeme onaylandı"},
    {"selectLanguage", "BİR DİL SEÇİN"},
    {"receiptSend", "FİŞ GÖNDER"},
    {"sendSms", "SMS Gönder"},
    {"sendEmail", "E-posta Gönder"},
    {"enterPhoneNumber", "telefon numarası girin"},
    {"enterEmailAdress", "e-posta adresi girin"},
    {"send", "Gönder"},
    {"minTagRequiredError ", "{groupName} grubundan en az {qty} seçim yapmalısınız"},
    {"fullUpdate", "Tam Güncelleme"},
    {"updateWithoutMedia", "Görseller Olmadan Güncelle"},
    {"chooseUpdateType", "Güncelleme Türünü Seçin"},
    {"notRecorded", "Kaydedilmedi"},
    {"products", "Ürün"},
    {"price", "Fiyat"},
    {"total", "Toplam"},
    {"item", "ürün"},
    {"kitchenConnectionErrorMessageAfterPayment",
     "Ödemeniz alındı ancak mutfağa ulaşılamadı. Lütfen fişinizle kasaya başvurun (Adisyon No #t)"},
    {"thankYouMessage", "Bizi tercih ettiğiniz için teşekkürler"},
    {"canNotConnectPrinter", "Yazıcıya bağlanılamıyor"},
    {"paymentUnsuccessfull", "Ödeme reddedildi"},
    {"paymentCancelled", "Ödeme iptal edildi"},
    {"settingsNotFound", "Ayarlar bulunamadı"},
    {"deviceIdNotFound", "Cihaz kimliği bulunamadı"},
    {"waitForKitchenConnection", "Siparişiniz mutfağa iletilirken lütfen bekleyin"},
    {"endOfDayError", "Gün sonunuzu kontrol edin"},
    {"remove", "kaldır"},
    {"enterThePin", "Lütfen PIN'i girin"},
    {"pinIncorrect", "PIN yanlış"},
    {"staffPin", "Personel PIN'i"},
    {"enabled", "Açık"},
    {"disabled", "Kapalı"},
    {"enterHintMessage", "Lütfen #t girin"},
    {"printerDeviceUsb", "Yazıcı (USB)"},
    {"scanPrinters", "Yazıcıları Tara"},
    {"scan", "Tara"},
    {"messageServerConnectionErrorTitle", "Mesaj sunucusu bağlantı hatası"},
    {"messageServerConnectionErrorDescription", "Bağlanmaya çalışılıyor...\nBu durum sürerse lütfen bir personele haber verin."},
};

// Pairs is an initializer_list, which only refers to its elements. That works for the tables above
// because their arrays live as long as the namespace-scope constants; a list returned from a
// function would refer to an array that is already gone.
Json textSet(const Pairs& pairs) {
    // Starting from an explicit object makes an empty table give an empty object.
    Json set = Json::object();
    // Assignment by key means a key listed twice ends up once, with the later text. The pair
    // {"dineIn", "Burada Ye"} becomes the member dineIn with that text.
    for (const auto& [key, text] : pairs) set[key] = text;
    return set;
}

}  // namespace

namespace DemoTexts {

// Works in two passes, the catalogue first and the overrides second. In the reverse order the
// catalogue would write its own wording back over the friendlier one.
Json english() {
    Json set = Json::object();
    // Every catalogue entry is taken, so a text added to the catalogue reaches the English set
    // without a change here, whereas the Turkish one has to be added by hand.
    for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) set[text.key] = text.english;
    // Replaces the text where the key exists already: orderSentSuccess ends as "Thank you!"
    // whatever the catalogue said. A key the catalogue lacks would be added as a new entry
    // instead.
    for (const auto& [key, text] : englishOverrides) set[key] = text;
    return set;
}

Json turkish() { return textSet(turkishTexts); }

}  // namespace DemoTexts
