#include "core/l10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every text the screens translate, in table order.
const char16_t *const tableKeys[] = {
    u"Ссылка скопирована",
    u"Файл Mivora сохранён",
    u"Удалить видео?",
    u"Удалить {n}?",
    u"Ссылка, заметка и теги будут удалены из Mivora.",
    u"Удалить",
    u"Удалено",
    u"Удалено: {n}",
    u"Название",
    u"Открыть",
    u"Убрать из избранного",
    u"В избранное",
    u"Не просмотрено",
    u"Просмотрено",
    u"Категория…",
    u"В папку…",
    u"Скопировать ссылку",
    u"Поделиться",
    u"Отправить на устройство",
    u"Отправить в Mivora",
    u"Переименовать",
    u"Выбрать",
    u"Категория",
    u"Готово",
    u"Новая категория",
    u"Например, Свадьбы",
    u"Папки",
    u"Папок пока нет. Создайте первую — например, «Переходы» или «Референсы».",
    u"Новая папка",
    u"Доступна версия {v}",
    u"Нажмите, чтобы скачать",
    u"Ссылка в буфере",
    u"Нажмите, чтобы сохранить",
    u"Добавить видео",
    u"По ссылке или через «Поделиться»",
    u"Библиотека",
    u"Поиск",
    u"Медиатека",
    u"Музыка",
    u"Избранное",
    u"Категории",
    u"Мои папки",
    u"Настройки",
    u"Видео, музыка и файлы — по полкам",
    u"Сохраняйте откуда угодно",
    u"YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием.",
    u"Раскладывает сам",
    u"Смотрит на название, описание и теги и выбирает категорию.",
    u"Музыка и тайм-коды",
    u"Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент.",
    u"Начать",
    u"Назад",
    u"Оформление",
    u"Тема",
    u"Авто",
    u"Светлая",
    u"Тёмная",
    u"Язык",
    u"Автосортировка",
    u"Mivora сам определяет, что сохранено, и раскладывает по категориям. Всё происходит на "
    u"устройстве, ничего никуда не отправляется.",
    u"Раскладывать само",
    u"Разложить заново",
    u"Всё, что вы не раскладывали вручную",
    u"Mivora раскладывает заново",
    u"Рядом",
    u"Передавайте ссылки и файлы между устройствами в одной Wi-Fi — iPhone, iPad, Mac, Android и "
    u"Windows. Без интернета и без проводов; на другом устройстве нужно нажать «Принять».",
    u"Отправить файлы на устройство",
    u"Принимать с других устройств",
    u"Имя этого устройства",
    u"Копия совместима с Mivora на iPhone, iPad и Mac: перенесите файл — и всё появится там.",
    u"Сохранить копию",
    u"Копия сохранена",
    u"Загрузить из копии",
    u"Статистика",
    u"О приложении",
    u"Сборка",
    u"Установлена последняя версия",
    u"Сайт",
    u"всего",
    u"за неделю",
    u"просмотрено",
    u"Откуда",
    u"Здесь будут ваши видео",
    u"Вставьте ссылку на YouTube, Instagram, TikTok или любой сайт — Mivora сам подтянет превью, "
    u"название и разложит по полочкам.",
    u"Импорт из файла",
    u"Ничего не найдено",
    u"В этой подборке пока пусто. Выберите «Все» или другой фильтр.",
    u"Показать всё",
    u"Ещё",
    u"Фильтр",
    u"Сетка",
    u"Список",
    u"Сначала новые",
    u"Сначала старые",
    u"По названию",
    u"Сначала длинные",
    u"Порядок категорий",
    u"Выберите видео",
    u"Выбрано: {n}",
    u"Выбрать все",
    u"Действия",
    u"Скопировать ссылки",
    u"Открепить",
    u"Закрепить первой",
    u"Скрыть из ряда",
    u"Все",
    u"Закрепить",
    u"Показать",
    u"Скрыть",
    u"Закреплённые идут первыми — перетащите, чтобы поменять порядок.",
    u"Остальные — по количеству",
    u"Не удалось загрузить",
    u"Отправлено на «{name}»",
    u"Файлов: {n}",
    u"Выберите файлы и устройство",
    u"Добавить файлы",
    u"Передача выключена — включите её в Настройках Mivora.",
    u"Откройте Mivora на другом устройстве в той же Wi-Fi — iPhone, iPad, Mac, Android или "
    u"Windows. Оно появится здесь само.",
    u"Ждём ответа там…",
    u"Доставлено",
    u"Там отказались",
    u"Отменено",
    u"Не получилось — Mivora там открыт?",
    u"Там старая версия Mivora: уйдут только ссылки",
    u"«{name}» хочет передать {videos}",
    u"и ещё {n}",
    u"Принять",
    u"Не нужно",
    u"Принимаю от «{name}»",
    u"Часть файлов не дошла",
    u"Файлы в папке «Загрузки/Mivora»",
    u"Отменить",
    u"Название, автор, заметка, #тег",
    u"По словам ничего не нашлось",
    u"Найдено: {n}",
    u"ИИ не нашёл ничего подходящего",
    u"ИИ отдыхает минуту — бесплатный лимит. Попробуйте чуть позже",
    u"ИИ сейчас недоступен — проверьте интернет или ключ в настройках",
    u"Искать пока нечего",
    u"Сохраните первые видео — и здесь можно будет найти что угодно.",
    u"Недавние",
    u"Очистить",
    u"Теги",
    u"Музыка выключится через {n} мин",
    u"Свернуть",
    u"Сейчас играет",
    u"{i} из {n}",
    u"Перемешать",
    u"Повтор",
    u"Отметить момент",
    u"Момент {t} добавлен в заметку",
    u"Ссылка на момент",
    u"Ссылка на момент скопирована",
    u"Таймер сна",
    u"Выключится в {t}",
    u"Через {n} мин",
    u"Выключить таймер",
    u"Далее",
    u"Закрыть",
    u"Смотреть",
    u"Без категории",
    u"Заметка",
    u"Например: склейка на 0:42, свет как в 1:24",
    u"Новый тег",
    u"например, свет",
    u"Найти по тегу",
    u"Удалить тег",
    u"Тег",
    u"Предложено",
    u"Описание",
    u"Добавлено",
    u"Опубликовано",
    u"Длительность",
    u"Ссылка",
    u"Слушать",
    u"В буфере нет ссылки",
    u"Нет доступа к буферу — вставьте ссылку вручную",
    u"Уже в Mivora — обновили папки и заметку",
    u"Сохранено в Mivora",
    u"Отмена",
    u"Сохранить",
    u"Ссылка на видео",
    u"Вставить",
    u"Mivora решит сам",
    u"Папка",
    u"В папку «{name}»",
    u"Например: свет в горах на 1:24",
    u"Уже в Mivora — обновить",
    u"Сохранить в Mivora",
    u"Вставьте ссылку на YouTube, Instagram, TikTok, VK, Rutube или любой сайт — Mivora подтянет "
    u"превью и сам разложит по категориям.",
    u"Это видео уже в Mivora",
    u"Создать папку",
    u"Mivora раскладывает материалы сам и заводит новые категории, если нужно",
    u"Изменить",
    u"Удалить папку",
    u"Удалить «{name}»?",
    u"Видео останутся в библиотеке.",
    u"Пока пусто",
    u"Добавьте видео в эту папку из карточки или при сохранении.",
    u"Здесь появятся подходящие видео.",
    u"Значок",
    u"Собирать сюда сами",
    u"Новые видео со словами или из категорий ниже попадут в папку сами.",
    u"Слова через запятую: переход, glitch",
    u"Монтаж",
    u"Переходы",
    u"Цветокоррекция",
    u"Моушн и VFX",
    u"Съёмка и свет",
    u"Обучение",
    u"Кино и анимация",
    u"Клипы",
    u"Реклама",
    u"Вдохновение",
    u"Юмор",
    u"Блоги и интервью",
    u"Путешествия и природа",
    u"Еда",
    u"Мода и красота",
    u"Спорт",
    u"ИИ и нейросети",
    u"Технологии",
    u"Игры",
    u"Животные",
    u"Документы",
    u"Скриншоты",
    u"Разное",
    u"{h} ч {m} мин",
    u"{h} ч",
    u"{m} мин",
    u"{s} с",
    u"только что",
    u"{n} мин назад",
    u"{n} ч назад",
    u"вчера",
    u"день",
    u"дня",
    u"дней",
    u"назад",
    u"минуту",
    u"минуты",
    u"минут",
    u"час",
    u"часа",
    u"часов",
    u"видео",
    u"материал",
    u"материала",
    u"материалов",
    u"ссылка",
    u"ссылки",
    u"ссылок",
    u"папка",
    u"папки",
    u"папок",
    u"VK Видео",
    u"Дзен",
    u"Открыть в браузере",
    u"Открыть в {app}",
    u"В файле нет видео",
    u"Новых видео нет, дополнено {n}",
    u"Новых видео нет — всё уже в Mivora",
    u"Добавлено {videos}, пропущено {n}",
    u"Добавлено {videos}",
    u"Это не резервная копия Mivora",
    u"Копия сделана в более новой версии Mivora — обновите приложение",
    u"Видео из {app}",
    // Not among the tables' original keys: a backup holding a value of the wrong type.
    u"В копии неверное значение «{key}» — импорт остановлен",
};

const char16_t *const sizeUnits[] = {u"Б", u"КБ", u"МБ", u"ГБ", u"ТБ"};

QStringList expectedKeys()
{
    QStringList keys;
    for (const char16_t *key : tableKeys)
        keys << QString::fromUtf16(key);
    for (const char16_t *unit : sizeUnits)
        keys << QString::fromUtf16(unit);
    return keys;
}

// The sources of a .ts file in file order, with an empty entry for any message that is
// not a finished translation in the one context "Mivora".
QStringList tsSources(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot open %1>").arg(path)};
    QXmlStreamReader xml(&file);
    QStringList sources;
    QString context;
    QString source;
    bool finished = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"name")
                context = xml.readElementText();
            else if (xml.name() == u"source")
                source = xml.readElementText();
            else if (xml.name() == u"translation")
                finished = !xml.attributes().hasAttribute(QStringLiteral("type"));
            else if (xml.name() == u"message")
                finished = true;
        } else if (xml.isEndElement() && xml.name() == u"message") {
            sources << (context == u"Mivora" && finished ? source : QString());
        }
    }
    if (xml.hasError())
        sources << QStringLiteral("<xml error: %1>").arg(xml.errorString());
    return sources;
}

QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\w+\\}"));
    QSet<QString> names;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        names.insert(match.captured());
    return names;
}

quint32 elfHash(const QByteArray &text)
{
    quint32 h = 0;
    for (const char c : text) {
        h = (h << 4) + static_cast<uchar>(c);
        if (const quint32 g = h & 0xf0000000u) {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return h ? h : 1;
}

// A small compiled table for the context "Mivora", in the .qm layout QTranslator reads:
// the magic, a hash index sorted by hash, then the messages (translation in UTF-16BE,
// source and context in UTF-8). Lets a test hold tables that lack chosen keys.
QByteArray compiledTable(const QList<std::pair<QString, QString>> &messages)
{
    const auto append32 = [](QByteArray &out, quint32 value) {
        char bytes[4];
        qToBigEndian(value, bytes);
        out.append(bytes, 4);
    };
    const auto appendField = [&](QByteArray &out, char tag, const QByteArray &data) {
        out.append(tag);
        append32(out, quint32(data.size()));
        out.append(data);
    };
    QByteArray body;
    QList<std::pair<quint32, quint32>> index;
    for (const auto &[source, translation] : messages) {
        index.append({elfHash(source.toUtf8()), quint32(body.size())});
        QByteArray utf16;
        for (const QChar c : translation) {
            utf16.append(char(c.unicode() >> 8));
            utf16.append(char(c.unicode() & 0xff));
        }
        appendField(body, 3, utf16);
        appendField(body, 6, source.toUtf8());
        appendField(body, 7, QByteArrayLiteral("Mivora"));
        body.append(char(1));
    }
    std::sort(index.begin(), index.end());
    QByteArray hashes;
    for (const auto &[hash, offset] : index) {
        append32(hashes, hash);
        append32(hashes, offset);
    }
    static const uchar magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                    0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QByteArray qm(reinterpret_cast<const char *>(magic), sizeof magic);
    appendField(qm, 0x42, hashes);
    appendField(qm, 0x69, body);
    return qm;
}

class L10nTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        L10n::setTableDirectory(QStringLiteral(":/i18n"));
        L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    }
};

struct ResolveCase {
    std::optional<QString> saved;
    QString system;
    QString code;
};

class L10nResolve : public L10nTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(L10nResolve, PicksTheLanguage)
{
    const ResolveCase &c = GetParam();
    L10n::resolveWithSystem(c.saved, c.system);
    EXPECT_EQ(L10n::code(), c.code);
    EXPECT_EQ(L10n::isSlavic(), c.code != u"en");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, L10nResolve,
    ::testing::Values(
        ResolveCase{std::nullopt, "ru", "ru"}, ResolveCase{std::nullopt, "uk", "uk"},
        ResolveCase{std::nullopt, "en", "en"}, ResolveCase{std::nullopt, "be", "ru"},
        ResolveCase{std::nullopt, "kk", "ru"}, ResolveCase{std::nullopt, "de", "en"},
        ResolveCase{std::nullopt, "", "en"}, ResolveCase{std::nullopt, "C", "en"},
        // Codes given as text: region, case, separators and three-letter forms.
        ResolveCase{std::nullopt, "uk_UA", "uk"}, ResolveCase{std::nullopt, "RU-ru", "ru"},
        ResolveCase{std::nullopt, "bel", "ru"}, ResolveCase{std::nullopt, "ukr", "uk"},
        ResolveCase{std::nullopt, "kk_KZ.UTF-8", "ru"},
        // A saved choice wins over any system language; anything else is no choice.
        ResolveCase{QString("uk"), "be", "uk"}, ResolveCase{QString("en"), "ru", "en"},
        ResolveCase{QString("ru"), "de", "ru"}, ResolveCase{QString(""), "uk", "uk"},
        ResolveCase{QString("auto"), "kk", "ru"}, ResolveCase{QString("EN"), "de", "en"},
        ResolveCase{QString("EN"), "uk", "uk"}, ResolveCase{QString("de"), "ru", "ru"}));

TEST_F(L10nTest, RussianReturnsEveryKeyUnchanged)
{
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("en"));
    ASSERT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Done"));

    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("en"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово"));
    // Switching to Russian leaves no translator behind for QML's own lookups either.
    EXPECT_EQ(QCoreApplication::translate("Mivora", "Готово"), QStringLiteral("Готово"));
}

TEST_F(L10nTest, LooksUpTheCurrentLanguage)
{
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::trf(QStringLiteral("Удалено: {n}"), {{"n", 3}}), QStringLiteral("Deleted: 3"));
    EXPECT_EQ(L10n::tr(QStringLiteral("В папку «{name}»")), QStringLiteral("To “{name}”"));
    EXPECT_EQ(L10n::tr(QStringLiteral("КБ")), QStringLiteral("KB"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Нет такого текста")), QStringLiteral("Нет такого текста"));

    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::trf(QStringLiteral("«{name}» хочет передать {videos}"),
                        {{"name", "Mac"}, {"videos", "3 матеріали"}}),
              QStringLiteral("«Mac» хоче передати 3 матеріали"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Выключится в {t}")), QStringLiteral("Вимкнеться о {t}"));
    // Ukrainian units are the Russian ones, not the English fallback.
    EXPECT_EQ(L10n::tr(QStringLiteral("КБ")), QStringLiteral("КБ"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Нет такого текста")), QStringLiteral("Нет такого текста"));
}

TEST_F(L10nTest, UkrainianFallsBackToEnglishThenToTheKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    ASSERT_TRUE(write(QStringLiteral("mivora_en.qm"),
                      compiledTable({{"Готово", "Done"}, {"Отмена", "Cancel"}})));
    ASSERT_TRUE(write(QStringLiteral("mivora_uk.qm"), compiledTable({{"Готово", "Готово!"}})));
    L10n::setTableDirectory(dir.path());

    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово!"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Отмена")), QStringLiteral("Cancel"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Закрыть")), QStringLiteral("Закрыть"));

    // Re-resolving takes the Ukrainian table away again.
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Done"));
    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово!"));
}

TEST_F(L10nTest, MissingTablesLeaveTheKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    L10n::setTableDirectory(dir.path());
    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::code(), QStringLiteral("uk"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово"));
}

TEST_F(L10nTest, FillsPlaceholdersOnce)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    // Every occurrence, any value type, unknown names left alone.
    EXPECT_EQ(L10n::trf(QStringLiteral("{a}+{a}={b} {c}"), {{"a", 1.5}, {"b", qint64(3)}}),
              QStringLiteral("1.5+1.5=3 {c}"));
    EXPECT_EQ(L10n::trf(QStringLiteral("{i} из {n}"), {}), QStringLiteral("{i} из {n}"));
    EXPECT_EQ(L10n::trf(QStringLiteral("{{n}} {"), {{"n", 7}}), QStringLiteral("{7} {"));
    // A name typed by someone else is shown as typed, even when it looks like a placeholder.
    EXPECT_EQ(L10n::trf(QStringLiteral("«{name}» хочет передать {videos}"),
                        {{"name", "{videos}"}, {"videos", "2 материала"}}),
              QStringLiteral("«{videos}» хочет передать 2 материала"));
}

TEST(L10nTables, HoldExactlyTheKeysInOrder)
{
    const QStringList keys = expectedKeys();
    ASSERT_EQ(keys.size(), 267 + 1 + 5);
    const QString dir = QStringLiteral(MIVORA_FIXTURES "/../../translations/");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        SCOPED_TRACE(language.toStdString());
        EXPECT_EQ(tsSources(dir + "mivora_" + language + ".ts"), keys);
    }
}

TEST(L10nTables, TranslateEveryKeyKeepingPlaceholders)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        SCOPED_TRACE(language.toStdString());
        QTranslator table;
        ASSERT_TRUE(table.load(":/i18n/mivora_" + language + ".qm"));
        for (const QString &key : expectedKeys()) {
            const QString text = table.translate("Mivora", key.toUtf8().constData());
            SCOPED_TRACE(key.toStdString());
            ASSERT_FALSE(text.isEmpty());
            EXPECT_EQ(placeholders(text), placeholders(key));
            EXPECT_EQ(text.contains(u'…'), key.contains(u'…'));
            if (language == u"en") {
                EXPECT_FALSE(text.contains(u'«') || text.contains(u'»'));
                EXPECT_EQ(text.contains(u'“'), key.contains(u'«'));
            } else {
                EXPECT_EQ(text.contains(u'«'), key.contains(u'«'));
            }
        }
    }
}

} // namespace
