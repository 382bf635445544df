/*
 * Carries the dialogs' wording as plain data: each member's initialiser is its English text, so a
 * default-constructed object is already complete. Callers reach it through dialogTexts(), which
 * hands out a const reference to one shared object, so they read the same texts and cannot change
 * them through it. A new text needs only a member with its initialiser here.
 */
#pragma once

#include <QString>

// The catalogue texts the common dialogs show, by their catalogue names, in English.
// Stands in for the current text catalogue until the language state carries it.
struct DialogTexts {
    QString attention = QStringLiteral("Attention!");
    QString error = QStringLiteral("Error!");
    QString okText = QStringLiteral("OK");
    QString yes = QStringLiteral("Yes");
    QString no = QStringLiteral("No");
    QString somethingWentWrong = QStringLiteral("Something Went Wrong");
    QString pleaseTryAgain = QStringLiteral("Please try again");
    QString saved = QStringLiteral("Saved");
    QString successfull = QStringLiteral("Successfull");
    QString successfullySaved = QStringLiteral("Successfully saved");
    QString plometWork = QStringLiteral("Plomet only works on 7 inch and above tablet devices.");
    QString addedToBasket = QStringLiteral("Added to basket");
    QString productWillBeDeleted = QStringLiteral("The product will be deleted");
    QString sureDeleteProduct = QStringLiteral("Are you sure you want to delete the product?");
    QString receiptSend = QStringLiteral("RECEIPT SEND");
    QString sendSms = QStringLiteral("Send SMS");
    QString sendEmail = QStringLiteral("Send Email");
    QString enterPhoneNumber = QStringLiteral("enter phone number");
    QString enterEmailAdress = QStringLiteral("enter email address");
    QString send = QStringLiteral("Send");
    QString waitForKitchenConnection = QStringLiteral("Please wait while your order send to kitchen");
    QString orderSentSuccess = QStringLiteral("Order Sent Success");
    QString orderSentInfoMessage = QStringLiteral("Order Sent Info Message");
    QString tryAgain = QStringLiteral("A problem occured, please try again later.");
    QString settings = QStringLiteral("Settings");
    // Both placeholders must stay spelled exactly so, as they are replaced by name: with 2 and
    // Sauces the line reads "You must select at least 2 from Sauces".
    QString minTagRequiredError = QStringLiteral("You must select at least {qty} from {groupName}");
    QString loading = QStringLiteral("Loading");
    QString connectionProblem = QStringLiteral("Connection problem, please try again later");
    // The line break is part of the text and puts the warning about the basket on a line of its
    // own.
    QString sessionEnding = QStringLiteral("Session is Ending\nThe entire basket will be cleared.");
    // Plain "continue" is a reserved word in C++ and cannot name a member.
    QString continueKey = QStringLiteral("Continue");
};

// The texts to show now.
const DialogTexts& dialogTexts();
